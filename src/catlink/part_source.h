#pragma once

#include "catlink/manufacturer_tables.h"
#include "linked/linked_stock.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"

#include <memory>
#include <optional>
#include <string>

namespace catlink {

// A part as a request asks for it: the catalogue record (cleared when the price file
// lacks it), its computed prices and what the linked KORVO stock holds of it.
struct QuotedPart {
    core::CatRecord part;
    core::PriceGroup prices;
    double taxRate = 0;
    linked::LinkedStockSummary stock;
    bool inLinkedStock = false; // the stock holds it with a description
    bool priced = false;        // a price file was open for it
    // Why the price file could not be read for it (not the part missing): the run must
    // stop, as an answer or an order line made from a cleared record would be wrong.
    std::string unreadable;
};

// The manufacturer tables, the price file the last manufacturer names and the
// linked stock, opened on first need and kept for the run. A price file or KORVO
// stock file that cannot be opened never ends the run: the parts are answered
// without it and the log says why (once for the stock, once per part for a price file).
class PartSource {
public:
    explicit PartSource(core::TableContext& context);
    ~PartSource();

    // The manufacturer step: the first 4 characters of `value` as OEM:CODE. False
    // (and nothing changes) when no row matches.
    bool takeManufacturer(const std::string& value);
    const OemRecord& manufacturer() const { return m_manufacturer; }

    // The part `number` (leading blanks and zeros dropped for the search). A part the
    // price file lacks is a cleared record with the number as its code: as received
    // when `keepReceivedNumber`, else cleaned.
    QuotedPart quote(const std::string& number, bool keepReceivedNumber);

private:
    void openPriceFile(const std::string& path);
    static void note(const std::string& text);

    core::TableContext& m_context;
    std::unique_ptr<core::OpenedTable<OemRecord>> m_oem;
    OemRecord m_manufacturer;
    std::string m_priceFilePath;
    std::string m_priceFileProblem; // why the manufacturer's price file is not open
    std::unique_ptr<core::PriceFile> m_priceFile;
    std::unique_ptr<core::PriceCalculator> m_calculator;
    std::optional<linked::LinkedStock> m_stock;
};

} // namespace catlink
