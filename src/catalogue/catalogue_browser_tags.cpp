/*
 * Keeps the tag set, the show mode, supersession navigation and the two settings toggles of a
 * catalogue window. Tags are part codes held apart from the loaded page, so they survive paging,
 * and each change ends in afterTagChange. Range tagging walks the part table from the last toggled
 * part. Forward and Back share the remembered origin. The toggles rewrite the stored settings
 * record and then refresh the view.
 */
#include "catalogue/catalogue_browser.h"
#include "pricefile/option_flags.h"

namespace core {

// Rows out of range are ignored. Otherwise the tag flips by trying to erase the code first, and
// the code is remembered as the start of the next range click.
void CatalogueBrowser::toggleRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    CatalogueRow& target = m_rows[static_cast<std::size_t>(row)];
    if (!m_tags.erase(target.part.CODE)) m_tags.insert(target.part.CODE);
    target.tagged = isTagged(target.part.CODE);
    m_lastToggled = target.part.CODE;
    afterTagChange();
}

void CatalogueBrowser::toggleHighlighted() {
    // Showing tagged or untagged parts only, the toggled part leaves the list and the
    // next one takes its row; showing all, the highlight moves on.
    const bool showingAll = m_show == ShowMode::All;
    toggleRow(m_highlight);
    if (showingAll) lineDown();
}

// Re-marks every loaded row from the set, because one change can touch rows other than the one
// clicked. In a filtered mode it re-reads the page, so parts that left the mode drop out.
void CatalogueBrowser::afterTagChange() {
    for (auto& shown : m_rows)
        shown.tagged = isTagged(shown.part.CODE);
    if (m_show != ShowMode::All) reloadPage();
}

bool CatalogueBrowser::liesBefore(const CatRecord& a, store::Position pa, const CatRecord& b,
                                  store::Position pb) const {
    // Equal key values, such as two parts with the same description, are ordered by record
    // position, so two distinct parts never compare equal.
    const int order = compareKeyValues(m_order, keyValue(a), keyValue(b));
    return order != 0 ? order < 0 : pa < pb;
}

void CatalogueBrowser::tagRange(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    // Copied, because toggleRow and afterTagChange may re-read the page this row lives in.
    const CatalogueRow clicked = m_rows[static_cast<std::size_t>(row)];
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = m_lastToggled;
    // The click is a plain toggle when there was no earlier toggle, when it lands on that same
    // part, or when the last toggled code is no longer found.
    if (m_lastToggled.empty() || m_lastToggled == clicked.part.CODE ||
        !cat.get(cat.key("K_CODE"))) {
        toggleRow(row);
        return;
    }
    // Walk from the last toggled part towards the clicked one, in the direction it lies.
    const bool forward = liesBefore(cat.record, cat.position(), clicked.part, clicked.position);
    std::vector<std::string> codes{m_lastToggled};
    cat.setKeyAtCurrent(keyOf(m_order));
    // Every part passed is collected, whatever the show mode. The range is only ever tagged, never
    // untagged, and only once the clicked position is met, so a walk that ends first changes
    // nothing.
    while ((forward ? cat.next() : cat.previous())) {
        codes.push_back(cat.record.CODE);
        if (cat.position() != clicked.position) continue;
        m_tags.insert(codes.begin(), codes.end());
        m_lastToggled = clicked.part.CODE;
        afterTagChange();
        return;
    }
}

store::Status CatalogueBrowser::tagAll() {
    auto& cat = m_file.CAT.table();
    store::Status status =
        cat.forEachValue(cat.spec().keyIndex("K_CODE"), 0, [this](const store::Value& code) {
            m_tags.emplace_hint(m_tags.end(), std::get<std::string>(code));
        });
    afterTagChange();
    return status;
}

store::Status CatalogueBrowser::reverseTags() {
    std::set<std::string> reversed;
    auto& cat = m_file.CAT.table();
    store::Status status =
        cat.forEachValue(cat.spec().keyIndex("K_CODE"), 0, [&](const store::Value& value) {
            const auto& code = std::get<std::string>(value);
            // Codes that are tagged but no longer in the table drop out, since only codes read
            // from the key can be kept.
            if (!m_tags.count(code)) reversed.emplace_hint(reversed.end(), code);
        });
    // A failed walk leaves the tag set untouched.
    if (!status) return status;
    m_tags.swap(reversed);
    afterTagChange();
    return status;
}

void CatalogueBrowser::untagAll() {
    m_tags.clear();
    // Also forgets the range start, so the next range click acts as a plain toggle.
    m_lastToggled.clear();
    afterTagChange();
}

void CatalogueBrowser::cycleShowMode() {
    m_show = m_show == ShowMode::All      ? ShowMode::Tagged
             : m_show == ShowMode::Tagged ? ShowMode::Untagged
                                          : ShowMode::All;
    // Read after the mode changes, so wanted judges the new mode.
    const CatalogueRow* highlighted = current();
    if (highlighted && wanted(highlighted->part))
        showPosition(highlighted->position);
    else
        first();
}

void CatalogueBrowser::exportTagged(
    const std::function<void(const std::set<std::string>&)>& exporter) {
    if (!m_tags.empty()) {
        exporter(m_tags);
        return;
    }
    const CatalogueRow* highlighted = current();
    if (!highlighted) return;
    m_tags.insert(highlighted->part.CODE);
    exporter(m_tags);
    untagAll();
}

bool CatalogueBrowser::forward() {
    const CatalogueRow* highlighted = current();
    return highlighted && !highlighted->part.SUPER.empty() && forwardTo(highlighted->part.SUPER);
}

bool CatalogueBrowser::forwardTo(const std::string& code) {
    // Set only on the first step, so a run of Forwards keeps the part where the walk began.
    if (m_origin.empty()) m_origin = current()->part.CODE;
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = code;
    if (!cat.get(cat.key("K_CODE"))) return false;
    showPosition(cat.position());
    return true;
}

SupersessionChain CatalogueBrowser::supersessionChain() {
    const CatalogueRow* highlighted = current();
    if (!highlighted) return {};
    return followSupersession(m_file, m_calculator, highlighted->part.CODE);
}

std::vector<PrhRecord> CatalogueBrowser::priceHistory() {
    const CatalogueRow* highlighted = current();
    if (!highlighted) return {};
    return PriceHistory(m_context, m_file.CAT).of(highlighted->part.CODE);
}

bool CatalogueBrowser::forwardToCurrent() {
    const SupersessionChain chain = supersessionChain();
    return chain.superseded() && forwardTo(chain.current().code);
}

void CatalogueBrowser::back() {
    if (m_origin.empty()) return;
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = m_origin;
    // Cleared before the lookup, so Back returns once and does not retry a part that has gone.
    m_origin.clear();
    if (cat.get(cat.key("K_CODE"))) showPosition(cat.position());
}

bool CatalogueBrowser::taxExclusive() const {
    return flagAt(m_file.SET.record.DBSETTINGS, 13) == 1;
}

double CatalogueBrowser::shownSell(const CatalogueRow& row, std::size_t n) const {
    return taxExclusive() ? row.prices.SELL_EX[n] : row.prices.SELL_INC[n];
}

bool CatalogueBrowser::otherDiscount() const {
    return flagAt(m_file.SET.record.DBSETTINGS, 14) == 1;
}

store::Status CatalogueBrowser::toggleFlag(int position) {
    auto& settings = m_file.SET;
    // The stored record is re-read before the flip, so the write starts from the stored values
    // rather than the copy in memory.
    if (store::Status read = readSettings(settings); !read) return read;
    setFlagAt(settings.record.DBSETTINGS, position,
              flagAt(settings.record.DBSETTINGS, position) == 1 ? '0' : '1');
    store::Status status = settings.put();
    // The view is refreshed even when the write fails, and the write's status is returned.
    refresh();
    return status;
}

store::Status CatalogueBrowser::toggleTaxDisplay() {
    return toggleFlag(13);
}

store::Status CatalogueBrowser::toggleOtherDiscount() {
    return toggleFlag(14);
}

} // namespace core
