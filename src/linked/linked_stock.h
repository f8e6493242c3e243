#pragma once

#include "linked/linked_file_set.h"
#include "linked/linked_table.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace linked {

// What the linked program holds for one catalogue part (the catalogue window's
// linked-program group). A part the stock file lacks leaves it cleared.
struct LinkedStockSummary {
    std::string CODE;
    std::string DESC;
    std::array<double, 6> PRICE{};
    double LASTCOST = 0;
    std::string LOCATION;
    double INSTKQTY = 0;
    bool found = false;
};

// What a lookup does when the stock file cannot be opened.
enum class MissingStock {
    Relink,   // "Link to" again (with its message); when that fails, drop the link
    PassOver, // no message, the link left as it is: these lookups find nothing
};

// Looks parts up in the active link's stock file, opened on the first lookup and
// kept open.
class LinkedStock {
public:
    explicit LinkedStock(std::optional<ActiveLink> link,
                         MissingStock missing = MissingStock::Relink);

    // False while not linked, also after the link was dropped.
    bool linked() const { return m_link.has_value(); }
    const std::optional<ActiveLink>& link() const { return m_link; }
    LinkedStockSummary lookup(const std::string& code);
    // Why the stock file could not be opened (PassOver); empty while it could.
    const std::string& problem() const { return m_problem; }

private:
    bool openStock();
    void fill(LinkedStockSummary& summary) const;

    std::optional<ActiveLink> m_link;
    MissingStock m_missing;
    std::string m_problem;
    std::unique_ptr<LinkedTable> m_stock;
};

// One row of "Browse Other Stock Locations".
struct StockLocationRow {
    std::string location; // the location's name
    double qty = 0;
    std::string bin;
};

// One row of "Browse Alternate Stock Records".
struct AlternateStockRow {
    std::string code, supplier, bin;
    double price1 = 0, costInc = 0, onHand = 0;
};

// One KORVO creditor of "Select a Supplier".
struct CreditorRow {
    std::string code, name, address, phone;
};

// Whether "Multi Locations" may open: the KORVO control record (company 1) must
// be readable and say that several stock locations are in use (option 29).
struct LocationsAllowed {
    bool allowed = false;
    std::string error; // the control record could not be read: why
};
LocationsAllowed stockLocationsAllowed(const LinkedFileSet& files);

// The rows of the KORVO views for `code`, matched without regard to case, in key
// order. A read error is returned as the status.
store::Status stockLocations(const LinkedFileSet& files, const std::string& code,
                             std::vector<StockLocationRow>& rows);
store::Status alternateStock(const LinkedFileSet& files, const std::string& code,
                             std::vector<AlternateStockRow>& rows);

// The creditors (ACR) or debtors (ADB) in code or name order.
enum class CreditorOrder { Code, Name };
store::Status contacts(const LinkedFileSet& files, LinkedFile file, CreditorOrder order,
                       std::vector<CreditorRow>& rows);

} // namespace linked
