/*
 * Registers the discount and tax browse procedures, each with its own set of texts: window
 * section, titles, headings, form labels, rate column count and the table of the price file.
 * Discounts list both rates; taxes list only the first.
 */
#include "core/ui/code_rate_browse.h"

#include "core/ui/procedure_registry.h"

namespace coreui {

void registerCodeRateProcedures() {
    // Static, so the capture-less lambdas below can refer to these texts for as long as the
    // program runs.
    static const CodeRateTexts<core::DisRecord> discounts{
        "BrowseDIS_File",
        "Setup Discounts",
        "Update Discount Records",
        {"Rate", "Other Rate"},
        {"Normal Rate", "Other Rate:"},
        2,
        [](core::PriceFile& file) -> core::OpenedTable<core::DisRecord>& { return file.DIS; }};
    static const CodeRateTexts<core::TaxRecord> taxes{
        "BrowseTAX_File",
        "Tax Rates",
        "Update Tax Rates ",
        {"Tax Rate"},
        {"Rate:", "Other Rate:"},
        1,
        [](core::PriceFile& file) -> core::OpenedTable<core::TaxRecord>& { return file.TAX; }};
    auto& registry = ProcedureRegistry::instance();
    registry.add("BrowseDIS_File", [](QWidget* parent, const QString& path) {
        CodeRateBrowse<core::DisRecord>(path, discounts, parent).exec();
    });
    registry.add("BrowseTAX_File", [](QWidget* parent, const QString& path) {
        CodeRateBrowse<core::TaxRecord>(path, taxes, parent).exec();
    });
}

} // namespace coreui
