/*
 * Keeps the browser's set of tagged part codes (m_tags) and the tagged marks of the shown rows
 * (m_rows) in step. It also handles jumps along supersession chains and two display flags kept in
 * the settings record. Each tag operation changes m_tags by part code and then sets the tagged
 * field of the page rows. m_lastToggled is the anchor that shift-click ranges start from. m_origin
 * remembers the part a chain of forward jumps started from, so back can return to it. The flag
 * methods read and write character positions 13 and 14 of the settings DBSETTINGS string.
 */
#include "core/catalogue_browser.h"
#include "core/option_flags.h"

namespace core {

// Rows outside the page are ignored. erase returns how many codes it removed, so a code that was
// not tagged (0 removed) is inserted instead. The row's mark is then read back from the set.
void CatalogueBrowser::toggleRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    CatalogueRow& target = m_rows[static_cast<std::size_t>(row)];
    if (!m_tags.erase(target.part.CODE)) m_tags.insert(target.part.CODE);
    target.tagged = isTagged(target.part.CODE);
    // Recorded whether the row was just tagged or untagged, so a later shift-click range starts
    // here either way.
    m_lastToggled = target.part.CODE;
}

void CatalogueBrowser::toggleHighlighted() {
    toggleRow(m_highlight);
    // Moving down after the toggle lets repeated presses tag consecutive rows.
    lineDown();
}

// Tags every part from the anchor to the clicked row, both ends included, in the current sort
// order. Parts already tagged in between stay tagged.
void CatalogueBrowser::tagRange(int row) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const CatalogueRow& clicked = m_rows[static_cast<std::size_t>(row)];
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = m_lastToggled;
    // Falls back to a plain toggle of the clicked row in three cases: there is no anchor, the
    // anchor is the clicked part itself, or the anchor code is no longer found by K_CODE.
    if (m_lastToggled.empty() || m_lastToggled == clicked.part.CODE ||
        !cat.get(cat.key("K_CODE"))) {
        toggleRow(row);
        return;
    }
    // Walk from the last toggled part towards the clicked one in the current order.
    const store::Position start = cat.position();
    // The clicked row may lie on either side of the anchor, so the walk tries forward first and
    // then backward. Each pass restarts at the anchor with a fresh list. If neither pass reaches
    // the clicked position, nothing is tagged.
    for (const bool forward : {true, false}) {
        std::vector<std::string> codes{m_lastToggled};
        cat.reget(start);
        // Switches the record just read onto the key of the browse order, so next and previous
        // follow the order the user sees.
        cat.setKeyAtCurrent(keyOf(m_order));
        while ((forward ? cat.next() : cat.previous())) {
            codes.push_back(cat.record.CODE);
            if (cat.position() != clicked.position) continue;
            // Example: in the order A, B, C, D, E with anchor B and a click on D, the forward pass
            // collects B, C, D and tags all three.
            m_tags.insert(codes.begin(), codes.end());
            for (auto& shown : m_rows)
                shown.tagged = isTagged(shown.part.CODE);
            m_lastToggled = clicked.part.CODE;
            return;
        }
    }
}

// Tags every code found by scanning the K_CODE index. emplace_hint at the end inserts cheaply when
// codes arrive in ascending order. All shown rows are marked tagged, and the scan's status is
// returned.
store::Status CatalogueBrowser::tagAll() {
    auto& cat = m_file.CAT.table();
    store::Status status =
        cat.forEachValue(cat.spec().keyIndex("K_CODE"), 0, [this](const store::Value& code) {
            m_tags.emplace_hint(m_tags.end(), std::get<std::string>(code));
        });
    for (auto& row : m_rows)
        row.tagged = true;
    return status;
}

// Builds the complement of the tag set against every code in K_CODE. If the scan fails, the
// function returns before the swap, so the old tags stay unchanged.
store::Status CatalogueBrowser::reverseTags() {
    std::set<std::string> reversed;
    auto& cat = m_file.CAT.table();
    store::Status status =
        cat.forEachValue(cat.spec().keyIndex("K_CODE"), 0, [&](const store::Value& value) {
            const auto& code = std::get<std::string>(value);
            if (!m_tags.count(code)) reversed.emplace_hint(reversed.end(), code);
        });
    if (!status) return status;
    m_tags.swap(reversed);
    for (auto& row : m_rows)
        row.tagged = isTagged(row.part.CODE);
    return status;
}

// Clearing the anchor too means the next shift-click toggles a single row.
void CatalogueBrowser::untagAll() {
    m_tags.clear();
    m_lastToggled.clear();
    for (auto& row : m_rows)
        row.tagged = false;
}

// Cycles All, then Tagged, then Untagged, then All again. The highlighted part stays highlighted
// if it passes the new filter; otherwise the page moves to the first row.
void CatalogueBrowser::cycleShowMode() {
    m_show = m_show == ShowMode::All      ? ShowMode::Tagged
             : m_show == ShowMode::Tagged ? ShowMode::Untagged
                                          : ShowMode::All;
    const CatalogueRow* highlighted = current();
    if (highlighted && wanted(highlighted->part))
        showPosition(highlighted->position);
    else
        first();
}

// With tags present, the set is passed as it is. With none, the highlighted part is tagged alone,
// exported, and then all tags and the anchor are cleared. With no tags and no highlighted row,
// nothing is exported.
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

// Jumps to the part named in the highlighted part's SUPER field. m_origin is set only on the first
// jump of a chain, so back returns to where the chain started, not to the previous step. Returns
// false when there is no SUPER code or it is not found.
bool CatalogueBrowser::forward() {
    const CatalogueRow* highlighted = current();
    if (!highlighted || highlighted->part.SUPER.empty()) return false;
    if (m_origin.empty()) m_origin = highlighted->part.CODE;
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = highlighted->part.SUPER;
    if (!cat.get(cat.key("K_CODE"))) return false;
    showPosition(cat.position());
    return true;
}

// The origin is cleared before the lookup, so back ends the chain even when the origin part can no
// longer be found.
void CatalogueBrowser::back() {
    if (m_origin.empty()) return;
    auto& cat = m_file.CAT;
    cat.clear();
    cat.record.CODE = m_origin;
    m_origin.clear();
    if (cat.get(cat.key("K_CODE"))) showPosition(cat.position());
}

// The tax-exclusive display is on when flag 13 of DBSETTINGS is 1.
bool CatalogueBrowser::taxExclusive() const {
    return flagAt(m_file.SET.record.DBSETTINGS, 13) == 1;
}

bool CatalogueBrowser::otherDiscount() const {
    return flagAt(m_file.SET.record.DBSETTINGS, 14) == 1;
}

// Rereads the settings first, so the flip applies to the stored record. The flag at position is
// written as '0' if it was 1 and as '1' otherwise. refresh runs whether or not put succeeds, and
// the status of put is returned.
store::Status CatalogueBrowser::toggleFlag(int position) {
    auto& settings = m_file.SET;
    if (store::Status read = readSettings(settings); !read) return read;
    setFlagAt(settings.record.DBSETTINGS, position,
              flagAt(settings.record.DBSETTINGS, position) == 1 ? '0' : '1');
    store::Status status = settings.put();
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
