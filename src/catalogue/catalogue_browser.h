#pragma once

#include "catalogue/catalogue_row.h"
#include "catalogue/supersession_chain.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file.h"
#include "pricefile/price_history.h"
#include "pricing/price_calculator.h"

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace core {

enum class SortOrder { Code = 0, Description = 1, Group = 2, SubGroup = 3 };
enum class ShowMode { All, Tagged, Untagged };

// The key of a sort order and the field it sorts by.
struct OrderKey {
    const char* key;   // "K_CODE"
    const char* field; // "CODE"
    std::string CatRecord::*member;
};
const OrderKey& orderKey(SortOrder order);

// Compares two key values as the order's key does: the description key ignores the
// case of ASCII letters, the others compare bytes.
int compareKeyValues(SortOrder order, const std::string& a, const std::string& b);

// The state of a catalogue window without its widgets: the open price file, a
// page of rows read lazily through the current key (never the whole file), the
// highlighted row, the per-order search texts, the tag set and the show mode,
// the supersession origin and the display toggles of the settings record.
class CatalogueBrowser {
public:
    // Opens the price file at `path` in a context of its own, with the matrix.
    CatalogueBrowser(const std::string& path, int pageSize);

    PriceFile& priceFile() { return m_file; }
    PriceCalculator& calculator() { return m_calculator; }
    const SetRecord& settings() const { return m_file.SET.record; }

    // The page on view and its highlighted row (-1 when the page is empty).
    const std::vector<CatalogueRow>& rows() const { return m_rows; }
    int highlighted() const { return m_highlight; }
    const CatalogueRow* current() const;
    void setHighlighted(int row);
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }

    void first();
    void last();
    void pageDown();
    void pageUp();
    void lineDown();
    void lineUp();
    // Re-reads the code tables and the page from its top part (after a form or
    // another station); parts that left the show mode drop out at once.
    void refresh();
    // Whether the highlighted part is the first / the last of the current order.
    bool atFirst();
    bool atLast();
    // False when the price file holds no part at all.
    bool hasParts();
    // Shows the part at `position` at the top of the page, highlighted.
    void showPosition(store::Position position);

    SortOrder order() const { return m_order; }
    // Switches the key, keeping the highlighted part in view.
    void setOrder(SortOrder order);
    // Incremental search of the current order: typed text, Backspace, and the
    // "Search" entry (in the Description order). Typing finds a part whatever the
    // case of its code and of the text; widths count characters, not bytes.
    const std::string& searchText() const { return m_search[static_cast<std::size_t>(m_order)]; }
    void type(const std::string& character);
    void backspace();
    void searchDescription(const std::string& text);
    // Typing starts afresh (after a click, a change of order or a pause).
    void restartSearch();
    // Shows the first part whose key in the current order is not less than `value`.
    void showKeyValue(const std::string& value);
    // The highlighted part's value of the current order's key.
    std::string keyValue(const CatRecord& part) const;

    // Tags.
    std::size_t taggedCount() const { return m_tags.size(); }
    bool isTagged(const std::string& code) const { return m_tags.count(code) != 0; }
    const std::set<std::string>& tags() const { return m_tags; }
    void toggleHighlighted();
    void toggleRow(int row);
    void tagRange(int row);
    store::Status tagAll();
    store::Status reverseTags();
    void untagAll();
    ShowMode showMode() const { return m_show; }
    void cycleShowMode();
    // Export of tagged parts: with nothing tagged, the highlighted part is tagged,
    // exported and untagged again.
    void exportTagged(const std::function<void(const std::set<std::string>&)>& exporter);

    // Supersession: Forward shows CAT:SUPER (remembering where it started), Back the origin.
    const std::string& origin() const { return m_origin; }
    bool forward();
    void back();
    // The chain from the highlighted part to the part that replaces it in the end (no
    // links when nothing is highlighted).
    SupersessionChain supersessionChain();
    // Forward straight to the last part of the chain.
    bool forwardToCurrent();
    // The kept price changes of the highlighted part, oldest first.
    std::vector<PrhRecord> priceHistory();

    // Display toggles written to the settings record (positions 13 and 14).
    bool taxExclusive() const;
    bool otherDiscount() const;
    // Sell `n` (0 for sell 1) of a row as the lists show it: tax exclusive or inclusive.
    double shownSell(const CatalogueRow& row, std::size_t n) const;
    store::Status toggleTaxDisplay();
    store::Status toggleOtherDiscount();

    // The key of an order.
    int keyOf(SortOrder order) const;
    // The first read error met while loading rows since the last call (then cleared).
    store::Status takeReadError() { return std::exchange(m_readError, store::Status{}); }
    bool hasErrors() const { return !m_readError.ok() || !m_positionError.ok(); }
    // The first error met while positioning the view (not a part that has gone).
    store::Status takePositionError() { return std::exchange(m_positionError, store::Status{}); }

private:
    bool wanted(const CatRecord& part) const;
    CatalogueRow makeRow(const CatRecord& part, store::Position position);
    // Reads rows from the key's sequence as positioned, forward or backward.
    std::vector<CatalogueRow> readRows(bool forward, int count);
    void showRows(std::vector<CatalogueRow> rows, int highlight);
    void locate(const std::string& text);
    // The first wanted part at or after `value` in the current order, if any.
    std::optional<CatalogueRow> firstFrom(const std::string& value);
    // Re-reads the page from its top part, filling a short page from before it.
    void reloadPage();
    // After a change of tags: the list shows only the parts of its mode.
    void afterTagChange();
    // Whether the part at `a` comes before the part at `b` in the current order.
    bool liesBefore(const CatRecord& a, store::Position pa, const CatRecord& b,
                    store::Position pb) const;
    bool hasNeighbour(bool forward);
    store::Status toggleFlag(int position);
    // Shows part `code`, remembering where the supersession walk started.
    bool forwardTo(const std::string& code);

    TableContext m_context;
    PriceFile m_file;
    PriceCalculator m_calculator;
    int m_pageSize;
    std::vector<CatalogueRow> m_rows;
    int m_highlight = -1;
    SortOrder m_order = SortOrder::Code;
    std::array<std::string, 4> m_search;
    std::set<std::string> m_tags;
    std::string m_lastToggled;
    ShowMode m_show = ShowMode::All;
    std::string m_origin;
    store::Status m_readError;
    store::Status m_positionError;
};

} // namespace core
