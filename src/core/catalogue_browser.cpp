/*
 * Keeps one page of catalogue rows for a scrolling view of a price file's CAT table, in one of
 * four key orders, optionally showing only tagged or untagged parts. Each row carries the part,
 * its calculated prices, the codes and rates the calculator used, and its record position. Every
 * move starts from a stored position: it repositions CAT with reget, sets the key there, and reads
 * forward or backward. m_rows and m_highlight are the shared state; showRows sets the highlight to
 * -1 for an empty page and clamps it otherwise. Typing builds a search text for each order and
 * locates the first part at that key.
 */
#include "core/catalogue_browser.h"

#include "core/option_flags.h"

#include <algorithm>
#include <cctype>

namespace core {
namespace {

// Both tables are indexed by SortOrder's value (code, description, group, sub-group), so their
// order must match the enum.
constexpr std::size_t kSearchWidth[4] = {20, 30, 5, 10};
constexpr const char* kKeyNames[4] = {"K_CODE", "K_DESC", "K_GROUP", "K_SPARE"};

// The code the calculator actually used wins; failing that, the part's own code is shown, and "*"
// when both are empty.
std::string shownCode(const std::string& used, const std::string& own) {
    if (!used.empty()) return used;
    return own.empty() ? "*" : own;
}

// Codes, groups and sub-groups are kept in capitals; the description key ignores case.
std::string searchForm(SortOrder order, std::string text) {
    if (order != SortOrder::Description)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CatalogueBrowser::CatalogueBrowser(const std::string& path, int pageSize)
    : m_file(m_context, path), m_calculator(m_file), m_pageSize(std::max(1, pageSize)) {}

int CatalogueBrowser::keyOf(SortOrder order) const {
    return m_file.CAT.key(kKeyNames[static_cast<int>(order)]);
}

const CatalogueRow* CatalogueBrowser::current() const {
    return m_highlight >= 0 && m_highlight < static_cast<int>(m_rows.size())
               ? &m_rows[static_cast<std::size_t>(m_highlight)]
               : nullptr;
}

void CatalogueBrowser::setHighlighted(int row) {
    // An empty page keeps its highlight. Otherwise the row is clamped, so 12 on a 10-row page
    // gives 9.
    if (!m_rows.empty()) m_highlight = std::clamp(row, 0, static_cast<int>(m_rows.size()) - 1);
}

void CatalogueBrowser::setPageSize(int rows) {
    m_pageSize = std::max(1, rows);
    // refresh() reads the page again at the new size.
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

CatalogueRow CatalogueBrowser::makeRow(const CatRecord& part, store::Position position) {
    CatalogueRow row;
    row.part = part;
    // The codes and rates below are read from the calculator after calculate(part).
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

std::vector<CatalogueRow> CatalogueBrowser::readRows(bool forward, int count) {
    std::vector<CatalogueRow> rows;
    auto& cat = m_file.CAT;
    // count counts rows kept, not records read. Parts the show mode filters out are skipped and
    // reading goes on, so a filter with few matches can read to the end of the table.
    while (static_cast<int>(rows.size()) < count) {
        const store::Status status = forward ? cat.next() : cat.previous();
        if (!status) {
            // A normal end of the table just stops the read; any other failure is kept in
            // m_readError and also ends it.
            if (status.code != store::kNoMoreRecords) m_readError = status;
            break;
        }
        if (wanted(cat.record)) rows.push_back(makeRow(cat.record, cat.position()));
    }
    // Backward reads arrive in reverse key order and are flipped, so every page runs in key order.
    if (!forward) std::reverse(rows.begin(), rows.end());
    return rows;
}

void CatalogueBrowser::showRows(std::vector<CatalogueRow> rows, int highlight) {
    m_rows = std::move(rows);
    m_highlight =
        m_rows.empty() ? -1 : std::clamp(highlight, 0, static_cast<int>(m_rows.size()) - 1);
}

void CatalogueBrowser::first() {
    m_file.CAT.setKey(keyOf(m_order));
    showRows(readRows(true, m_pageSize), 0);
}

void CatalogueBrowser::last() {
    m_file.CAT.setKey(keyOf(m_order));
    // A highlight of m_pageSize is past the end, so showRows clamps it to the last row.
    showRows(readRows(false, m_pageSize), m_pageSize);
}

void CatalogueBrowser::showPosition(store::Position position) {
    auto& cat = m_file.CAT;
    // A position that no longer reads, or a part now filtered out, falls back to the first page.
    if (!cat.reget(position) || !wanted(cat.record)) {
        first();
        return;
    }
    std::vector<CatalogueRow> rows{makeRow(cat.record, position)};
    // The key is set at this part so that the following reads continue from it rather than from
    // the start of the key.
    cat.setKeyAtCurrent(keyOf(m_order));
    // The part itself is already in rows, so one row fewer is read after it.
    auto after = readRows(true, m_pageSize - 1);
    rows.insert(rows.end(), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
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

void CatalogueBrowser::pageDown() {
    if (m_rows.empty()) return;
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.back().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto next = readRows(true, m_pageSize);
    // Already at the end: the page stays and the highlight moves to its last row.
    if (next.empty()) {
        m_highlight = static_cast<int>(m_rows.size()) - 1;
    } else if (static_cast<int>(next.size()) < m_pageSize) {
        last();
    } else {
        // The highlight keeps its row index on the new page.
        showRows(std::move(next), m_highlight);
    }
}

void CatalogueBrowser::pageUp() {
    if (m_rows.empty()) return;
    auto& cat = m_file.CAT;
    if (!cat.reget(m_rows.front().position)) return refresh();
    cat.setKeyAtCurrent(keyOf(m_order));
    auto before = readRows(false, m_pageSize);
    if (before.empty()) {
        m_highlight = 0;
    } else if (static_cast<int>(before.size()) < m_pageSize) {
        // A short previous page means the start is near, so the first full page is shown.
        first();
    } else {
        showRows(std::move(before), m_highlight);
    }
}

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
    // The top row scrolls off only when the page is full; a short page just grows by one row.
    if (static_cast<int>(m_rows.size()) >= m_pageSize) m_rows.erase(m_rows.begin());
    m_rows.push_back(std::move(next.front()));
    m_highlight = static_cast<int>(m_rows.size()) - 1;
}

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
    // The bottom row drops only when the page is full.
    if (static_cast<int>(m_rows.size()) >= m_pageSize) m_rows.pop_back();
    m_rows.insert(m_rows.begin(), std::move(before.front()));
    m_highlight = 0;
}

void CatalogueBrowser::refresh() {
    m_calculator.refresh();
    const CatalogueRow* highlighted = current();
    // Without a highlighted row there is nothing to keep in view, so the first page is read.
    if (!highlighted || m_rows.empty()) return first();
    const int index = m_highlight;
    const store::Position top = m_rows.front().position;
    const store::Position focus = highlighted->position;
    auto& cat = m_file.CAT;
    // If the top row is gone or filtered out, the page is rebuilt around the highlighted part
    // instead.
    if (!cat.reget(top) || !wanted(cat.record)) return showPosition(focus);
    std::vector<CatalogueRow> rows{makeRow(cat.record, top)};
    cat.setKeyAtCurrent(keyOf(m_order));
    auto after = readRows(true, m_pageSize - 1);
    rows.insert(rows.end(), std::make_move_iterator(after.begin()),
                std::make_move_iterator(after.end()));
    // The old highlight index is reused, clamped if the page is now shorter, so the highlight
    // stays on the same line rather than on the same part.
    showRows(std::move(rows), index);
}

void CatalogueBrowser::setOrder(SortOrder order) {
    const CatalogueRow* highlighted = current();
    // Position 0 stands for no highlighted row, which sends the view to the first page in the new
    // order.
    const store::Position focus = highlighted ? highlighted->position : 0;
    m_order = order;
    if (focus)
        showPosition(focus);
    else
        first();
}

void CatalogueBrowser::locate(const std::string& text) {
    auto& cat = m_file.CAT;
    cat.clear();
    // Code, group and sub-group text is put in capitals to match how those fields are stored.
    const std::string value = searchForm(m_order, text);
    switch (m_order) {
    case SortOrder::Code:
        cat.record.CODE = value;
        break;
    case SortOrder::Description:
        cat.record.DESC = value;
        break;
    case SortOrder::Group:
        cat.record.CLASS_CODE = value;
        break;
    case SortOrder::SubGroup:
        cat.record.SPARE = value;
        break;
    }
    // The search value is placed in the key field of the current order, and the first wanted part
    // read forward from it is shown.
    cat.setKeyAt(keyOf(m_order));
    auto rows = readRows(true, 1);
    // Text beyond every key in the table shows the last page.
    if (rows.empty()) return last();
    showPosition(rows.front().position);
}

void CatalogueBrowser::type(const std::string& character) {
    std::string& text = m_search[static_cast<std::size_t>(m_order)];
    // A character that would pass the order's width is ignored, such as a 21st character of a
    // code.
    if (text.size() + character.size() > kSearchWidth[static_cast<std::size_t>(m_order)]) return;
    text += character;
    locate(text);
}

void CatalogueBrowser::backspace() {
    std::string& text = m_search[static_cast<std::size_t>(m_order)];
    if (text.empty()) return;
    text.pop_back();
    locate(text);
}

void CatalogueBrowser::searchDescription(const std::string& text) {
    // An empty search leaves the order and the page unchanged.
    if (text.empty()) return;
    m_order = SortOrder::Description;
    // Only the first 30 characters are kept as the typed text, but the whole text is located.
    m_search[static_cast<std::size_t>(m_order)] = text.substr(0, kSearchWidth[1]);
    locate(text);
}

} // namespace core
