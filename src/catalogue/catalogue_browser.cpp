/*
 * Browses a price file's catalogue one page at a time, in one of four key orders. It keeps up to
 * m_pageSize rows, each with prices from the calculator, plus the index of a highlighted row.
 * Every move re-gets a stored record position, sets the key there, and reads forward or backward,
 * skipping parts the show mode hides. The catalogue table's cursor is shared by all methods, so
 * each move sets it afresh before reading. Search text is kept per order and used to jump to the
 * first part that matches it. Read errors other than end of file are kept in m_readError and
 * m_positionError rather than raised.
 */
#include "catalogue/catalogue_browser.h"

#include "pricefile/option_flags.h"
#include "runtime/text_encoding.h"

#include <QString>
#include <algorithm>

namespace core {
namespace {

// The widest search text per order, counted in UTF-8 characters and indexed like kOrderKeys: code
// 20, description 30, group 5, spare 10.
constexpr std::size_t kSearchWidth[4] = {20, 30, 5, 10};
// orderKey indexes this table by the SortOrder value, so the enum's order must match these
// entries.
const OrderKey kOrderKeys[4] = {{"K_CODE", "CODE", &CatRecord::CODE},
                                {"K_DESC", "DESC", &CatRecord::DESC},
                                {"K_GROUP", "CLASS_CODE", &CatRecord::CLASS_CODE},
                                {"K_SPARE", "SPARE", &CatRecord::SPARE}};

// The code shown is the calculator's code if it is non-empty, otherwise the part's own code,
// otherwise "*". For example, two empty codes give "*".
std::string shownCode(const std::string& used, const std::string& own) {
    if (!used.empty()) return used;
    return own.empty() ? "*" : own;
}

// Only A–Z are folded; all other bytes compare as unsigned values. Where one string is a prefix of
// the other, the shorter sorts first, so "abc" against "ABCD" gives -1.
int compareIgnoringAsciiCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const int fx = x >= 'A' && x <= 'Z' ? x + 32 : x, fy = y >= 'A' && y <= 'Z' ? y + 32 : y;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

const OrderKey& orderKey(SortOrder order) {
    return kOrderKeys[static_cast<std::size_t>(order)];
}

// This mirrors the keys: the description is compared case-folded, and the other keys by plain byte
// order.
int compareKeyValues(SortOrder order, const std::string& a, const std::string& b) {
    return order == SortOrder::Description ? compareIgnoringAsciiCase(a, b) : a.compare(b);
}

CatalogueBrowser::CatalogueBrowser(const std::string& path, int pageSize)
    : m_file(m_context, path), m_calculator(m_file), m_pageSize(std::max(1, pageSize)) {}

int CatalogueBrowser::keyOf(SortOrder order) const {
    return m_file.CAT.key(orderKey(order).key);
}

// Returns null when nothing is highlighted (-1) or the highlight points past the rows.
const CatalogueRow* CatalogueBrowser::current() const {
    return m_highlight >= 0 && m_highlight < static_cast<int>(m_rows.size())
               ? &m_rows[static_cast<std::size_t>(m_highlight)]
               : nullptr;
}

void CatalogueBrowser::setHighlighted(int row) {
    // On an empty page the highlight is left unchanged.
    if (!m_rows.empty()) m_highlight = std::clamp(row, 0, static_cast<int>(m_rows.size()) - 1);
}

void CatalogueBrowser::setPageSize(int rows) {
    m_pageSize = std::max(1, rows);
    refresh();
}

bool CatalogueBrowser::wanted(const CatRecord& part) const {
    switch (m_show) {
    case ShowMode::Tagged:
        return isTagged(part.CODE);
    case ShowMode::Untagged:
        return !isTagged(part.CODE);
    default:
        return true;
    }
}

// Where the calculator's chosen row has an empty code, shownCode falls back to the part's code and
// then to "*".
CatalogueRow CatalogueBrowser::makeRow(const CatRecord& part, store::Position position) {
    CatalogueRow row;
    row.part = part;
    row.prices = m_calculator.calculate(part);
    row.discountCode = shownCode(m_calculator.discount().CODE, part.DISC_CODE);
    row.taxCode = shownCode(m_calculator.tax().CODE, part.TAX_CODE);
    row.markupCode = shownCode(m_calculator.markup().CODE, part.MARKUP_CODE);
    row.discountRate = m_calculator.discount().RATE;
    row.otherDiscountRate = m_calculator.discount().OTHERRATE;
    row.taxRate = m_calculator.tax().RATE;
    row.markupRate = m_calculator.markup().RATE;
    row.position = position;
    row.tagged = isTagged(part.CODE);
    return row;
}

// Reads from wherever the cursor stands until it has count wanted parts or the records run out.
// Hidden parts are skipped and do not count. Backward reads are reversed, so the rows always come
// back in key order.
std::vector<CatalogueRow> CatalogueBrowser::readRows(bool forward, int count) {
    std::vector<CatalogueRow> rows;
    auto& cat = m_file.CAT;
    while (static_cast<int>(rows.size()) < count) {
        const store::Status status = forward ? cat.next() : cat.previous();
        if (!status) {
            if (status.code != store::kNoMoreRecords) m_readError = status;
            break;
        }
        if (wanted(cat.record)) rows.push_back(makeRow(cat.record, cat.position()));
    }
    if (!forward) std::reverse(rows.begin(), rows.end());
    return rows;
}

void CatalogueBrowser::showRows(std::vector<CatalogueRow> rows, int highlight) {
    m_rows = std::move(rows);
    // For example, 5 rows with a highlight of 20 clamp to 4; an empty page gets -1.
    m_highlight =
        m_rows.empty() ? -1 : std::clamp(highlight, 0, static_cast<int>(m_rows.size()) - 1);
}

void CatalogueBrowser::first() {
    m_file.CAT.setKey(keyOf(m_order));
    showRows(readRows(true, m_pageSize), 0);
}

void CatalogueBrowser::last() {
    m_file.CAT.setKey(keyOf(m_order));
    // Passing m_pageSize as the highlight makes the clamp pick the last row that was read.
    showRows(readRows(false, m_pageSize), m_pageSize);
}

void CatalogueBrowser::showPosition(store::Position position) {
    auto& cat = m_file.CAT;
    // A position that is not found, or a part the show mode hides, falls back to the first page.
    // Only errors other than not-found are recorded.
    const store::Status found = cat.reget(position);
    if (!found && found.code != store::kRecordNotFound) m_positionError = found;
    if (!found || !wanted(cat.record)) {
        first();
        return;
    }
    std::vector<CatalogueRow> rows{makeRow(cat.record, position)};
    // Setting the key at this record makes the following read continue just after it, in the
    // current order.
    cat.setKeyAtCurrent(keyOf(m_order));
    auto after = readRows(true, m_pageSize - 1);
    rows.insert(rows.end(), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
    // Worked example: with a page of 10 and only 3 rows from the part onward, it reads 7 rows
    // before the part. The part is then highlighted at index 7.
    if (static_cast<int>(rows.size()) < m_pageSize) {
        // Near the end: fill the page from before, keeping the part highlighted.
        cat.reget(position);
        cat.setKeyAtCurrent(keyOf(m_order));
        auto before = readRows(false, m_pageSize - static_cast<int>(rows.size()));
        const int highlight = static_cast<int>(before.size());
        before.insert(before.end(), std::make_move_iterator(rows.begin()),
                      std::make_move_iterator(rows.end()));
        showRows(std::move(before), highlight);
        return;
    }
    showRows(std::move(rows), 0);
}

// When nothing follows, the last row is highlighted. A short page jumps to last() so the page
// stays full, and a full page keeps the highlight index.
void CatalogueBrowser::pageDown() {
    if (m_rows.empty()) return;
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.back().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto next = readRows(true, m_pageSize);
    if (next.empty()) {
        m_highlight = static_cast<int>(m_rows.size()) - 1;
    } else if (static_cast<int>(next.size()) < m_pageSize) {
        last();
    } else {
        showRows(std::move(next), m_highlight);
    }
}

// This mirrors pageDown: nothing before highlights the top row, and a short page jumps to first().
void CatalogueBrowser::pageUp() {
    if (m_rows.empty()) return;
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.front().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto before = readRows(false, m_pageSize);
    if (before.empty()) {
        m_highlight = 0;
    } else if (static_cast<int>(before.size()) < m_pageSize) {
        first();
    } else {
        showRows(std::move(before), m_highlight);
    }
}

// Moves the highlight down inside the page. At the bottom it scrolls by one row, dropping the top
// row only when the page is full.
void CatalogueBrowser::lineDown() {
    if (m_rows.empty()) return;
    if (m_highlight + 1 < static_cast<int>(m_rows.size())) {
        ++m_highlight;
        return;
    }
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.back().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto next = readRows(true, 1);
    if (next.empty()) return;
    if (static_cast<int>(m_rows.size()) >= m_pageSize) m_rows.erase(m_rows.begin());
    m_rows.push_back(std::move(next.front()));
    m_highlight = static_cast<int>(m_rows.size()) - 1;
}

// Moves the highlight up inside the page. At the top it scrolls by one row, dropping the bottom
// row only when the page is full.
void CatalogueBrowser::lineUp() {
    if (m_rows.empty()) return;
    if (m_highlight > 0) {
        --m_highlight;
        return;
    }
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.front().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto before = readRows(false, 1);
    if (before.empty()) return;
    if (static_cast<int>(m_rows.size()) >= m_pageSize) m_rows.pop_back();
    m_rows.insert(m_rows.begin(), std::move(before.front()));
    m_highlight = 0;
}

// Reloads the calculator's tables before rebuilding the page, so that the prices shown reflect any
// changes.
void CatalogueBrowser::refresh() {
    m_calculator.refresh();
    reloadPage();
}

// Keeps the same top record and highlight index. If the top record is gone, the page is shown from
// the highlighted part. If the top record is now hidden, the page starts from the part after it.
void CatalogueBrowser::reloadPage() {
    const CatalogueRow* highlighted = current();
    if (!highlighted) return first();
    const int index = m_highlight;
    const store::Position top = m_rows.front().position;
    auto& cat = m_file.CAT;
    if (!cat.reget(top)) return showPosition(highlighted->position);
    std::vector<CatalogueRow> rows;
    if (wanted(cat.record)) rows.push_back(makeRow(cat.record, top));
    cat.setKeyAtCurrent(keyOf(m_order));
    auto after = readRows(true, m_pageSize - static_cast<int>(rows.size()));
    rows.insert(rows.end(), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
    // For example, a page of 10 with only 6 rows reads 4 rows from before, and the highlight index
    // goes from 2 to 6.
    if (static_cast<int>(rows.size()) >= m_pageSize) return showRows(std::move(rows), index);
    // The page ran short (parts left the show mode near the end): fill it from before.
    cat.reget(top);
    cat.setKeyAtCurrent(keyOf(m_order));
    auto before = readRows(false, m_pageSize - static_cast<int>(rows.size()));
    const int added = static_cast<int>(before.size());
    before.insert(before.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    showRows(std::move(before), index + added);
}

// These reads ignore the show mode, so a hidden neighbour still counts. Any read error counts as
// having no neighbour. The cursor is left moved.
bool CatalogueBrowser::hasNeighbour(bool forward) {
    const CatalogueRow* highlighted = current();
    auto& cat = m_file.CAT;
    if (!highlighted || !cat.reget(highlighted->position)) return false;
    cat.setKeyAtCurrent(keyOf(m_order));
    return (forward ? cat.next() : cat.previous()).ok();
}

bool CatalogueBrowser::atFirst() {
    return current() && !hasNeighbour(false);
}

bool CatalogueBrowser::atLast() {
    return current() && !hasNeighbour(true);
}

// Uses the code key and ignores the show mode; the cursor is left moved.
bool CatalogueBrowser::hasParts() {
    auto& cat = m_file.CAT;
    cat.setKey(keyOf(SortOrder::Code));
    return cat.next().ok();
}

void CatalogueBrowser::setOrder(SortOrder order) {
    const CatalogueRow* highlighted = current();
    // A position of 0 is treated as having nothing highlighted.
    const store::Position focus = highlighted ? highlighted->position : 0;
    m_order = order;
    // Changing the order clears the search text of every order, not just the new one.
    restartSearch();
    if (focus)
        showPosition(focus);
    else
        first();
}

std::string CatalogueBrowser::keyValue(const CatRecord& part) const {
    return part.*orderKey(m_order).member;
}

// Puts the value in the key field of a cleared record and sets the key there. It then reads the
// first wanted part from that point onward.
std::optional<CatalogueRow> CatalogueBrowser::firstFrom(const std::string& value) {
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.*orderKey(m_order).member = value;
    cat.setKeyAt(keyOf(m_order));
    auto rows = readRows(true, 1);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

void CatalogueBrowser::showKeyValue(const std::string& value) {
    // If no wanted part lies at or after the value, the last page is shown instead.
    if (auto found = firstFrom(value)) return showPosition(found->position);
    last();
}

void CatalogueBrowser::locate(const std::string& text) {
    if (m_order == SortOrder::Description) return showKeyValue(text); // its key ignores case
    // The other keys compare case: look for the text as typed and in either case,
    // and take the first part in the order that starts with it whatever its case.
    const QString typed = QString::fromStdString(text);
    std::optional<CatalogueRow> best;
    // Worked example: typed "ab" with parts "AB1" and "ab2". The upper-case try finds "AB1" and
    // the lower-case try finds "ab2". Both start with "ab" when case is ignored, and "AB1" has the
    // smaller key in byte order, so it is shown.
    for (const QString& variant : {typed.toUpper(), typed, typed.toLower()}) {
        auto found = firstFrom(variant.toStdString());
        if (!found ||
            !QString::fromStdString(keyValue(found->part)).startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (!best || keyValue(found->part) < keyValue(best->part)) best = std::move(found);
    }
    if (best) return showPosition(best->position);
    // When no variant matches, the page is shown where the upper-case text would sort.
    showKeyValue(typed.toUpper().toStdString());
}

void CatalogueBrowser::type(const std::string& character) {
    std::string& text = m_search[static_cast<std::size_t>(m_order)];
    // A character that would make the text longer than the order's width is ignored. For example,
    // a code search already 20 characters long takes no more.
    if (runtime::utf8Length(text) + runtime::utf8Length(character) >
        kSearchWidth[static_cast<std::size_t>(m_order)])
        return;
    text += character;
    locate(text);
}

void CatalogueBrowser::backspace() {
    std::string& text = m_search[static_cast<std::size_t>(m_order)];
    if (text.empty()) return;
    // Removes the last UTF-8 character and searches again with what remains.
    text = runtime::withoutLastCharacter(text);
    locate(text);
}

void CatalogueBrowser::restartSearch() {
    for (auto& text : m_search)
        text.clear();
}

void CatalogueBrowser::searchDescription(const std::string& text) {
    if (text.empty()) return;
    m_order = SortOrder::Description;
    // The stored text is fitted to 30 characters, while locate runs on the text exactly as given.
    m_search[static_cast<std::size_t>(m_order)] = runtime::fitText(text, kSearchWidth[1]);
    locate(text);
}

} // namespace core
