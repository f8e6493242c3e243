/*
 * Registers four browse procedures, one for each code table of a price file, plus the settings
 * form. Each browse is described by a BrowseTexts value: the procedure name, the title, the order
 * caption, the key name, a function that picks the opened table out of a PriceFile, a column
 * builder that receives the file's settings record, and the function that runs the edit form.
 * addBrowse stores a closure under the procedure name; when that closure runs with a path, it
 * builds a CodeTableBrowse from a fresh BrowseTexts.
 */
#include "pricefile/ui/code_table_procedures.h"

#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/ui/code_rate_form.h"
#include "pricefile/ui/markup_form.h"
#include "pricefile/ui/matrix_form.h"
#include "pricefile/ui/settings_form.h"

namespace coreui {
namespace {

template <class T> BrowseColumn<T> codeColumn() {
    // Codes are shown as strings under the "@s5" picture.
    return {"Code", [](const T& record) { return QString::fromStdString(record.CODE); }, "@s5"};
}

template <class T>
BrowseColumn<T> numberColumn(const QString& heading, double T::*field, const char* picture) {
    // The closure keeps only the picture pointer, so the picture must outlive the browse; every
    // caller here passes a string literal.
    return {heading,
            [field, picture](const T& record) { return pictureText(record.*field, picture); },
            picture};
}

BrowseColumn<core::MtxRecord> decimalColumn(const QString& heading,
                                            runtime::Decimal core::MtxRecord::*field,
                                            const char* picture) {
    return {heading,
            [field, picture](const core::MtxRecord& band) {
                return pictureText((band.*field).toDouble(), picture);
            },
            picture};
}

template <class T>
auto codeRateForm(typename CodeRateForm<T>::Texts texts,
                  core::OpenedTable<T>& (*table)(core::PriceFile&)) {
    // The texts are captured by value, and the table accessor picks DIS or TAX from whichever
    // PriceFile the browse passes in. The result is true only when the dialog was accepted.
    return [texts, table](core::TableContext& context, core::PriceFile& file,
                          core::FormRequest request, QWidget* parent) {
        return CodeRateForm<T>(context, table(file), request, texts, parent).exec() ==
               QDialog::Accepted;
    };
}

core::OpenedTable<core::DisRecord>& discounts(core::PriceFile& file) {
    return file.DIS;
}
core::OpenedTable<core::TaxRecord>& taxes(core::PriceFile& file) {
    return file.TAX;
}
core::OpenedTable<core::MkuRecord>& markups(core::PriceFile& file) {
    return file.MKU;
}
core::OpenedTable<core::MtxRecord>& matrix(core::PriceFile& file) {
    return file.MTX;
}

BrowseTexts<core::DisRecord> discountBrowse() {
    using core::DisRecord;
    return {"BrowseDIS_File",
            "Setup Discounts",
            {},
            "K_CODE",
            discounts,
            [](const core::SetRecord&) {
                // The settings record is ignored because the discount columns have fixed headings.
                // The "Other Rate" column uses a different picture from the "Rate" column.
                return std::vector<BrowseColumn<DisRecord>>{
                    codeColumn<DisRecord>(), numberColumn("Rate", &DisRecord::RATE, "@n10.3"),
                    numberColumn("Other Rate", &DisRecord::OTHERRATE, "@n-6.2")};
            },
            codeRateForm<DisRecord>({"UpdateDIS_File",
                                     "Update Discount Records",
                                     "Normal Rate",
                                     "Other Rate:",
                                     {"Normal Rate", "@n7.3", 0.0, 100.0},
                                     {"Other Rate", "@n7.3", 0.0, 100.0}},
                                    discounts)};
}

BrowseTexts<core::TaxRecord> taxBrowse() {
    using core::TaxRecord;
    return {"BrowseTAX_File",
            "Tax Rates",
            {},
            "K_CODE",
            taxes,
            [](const core::SetRecord&) {
                // Only the tax rate is listed; the other rate can be reached only through the
                // form.
                return std::vector<BrowseColumn<TaxRecord>>{
                    codeColumn<TaxRecord>(), numberColumn("Tax Rate", &TaxRecord::RATE, "@n10.3")};
            },
            codeRateForm<TaxRecord>({"UpdateTAX_File",
                                     "Update Tax Rates ",
                                     "Rate:",
                                     "Other Rate:",
                                     {"Rate", "@n7.3"},
                                     {"Other Rate", "@n10.2"}},
                                    taxes)};
}

BrowseTexts<core::MkuRecord> markupBrowse() {
    using core::MkuRecord;
    return {"BrowseMKU_FILE",
            "Browse the Markup  File",
            "Code Order",
            "K_CODE",
            markups,
            [](const core::SetRecord& set) {
                auto name = [](const std::string& text) { return QString::fromStdString(text); };
                // The headings for sells 2 to 6 come from the settings names VF2 to VF6, so
                // renamed columns show their new names. Sell 1 is always headed "Markup Rate",
                // whatever VF1 holds.
                return std::vector<BrowseColumn<MkuRecord>>{
                    codeColumn<MkuRecord>(),
                    numberColumn("Markup Rate", &MkuRecord::RATE, "@n10.2"),
                    numberColumn(name(set.VF2), &MkuRecord::SELL2RATE, "@n10.2"),
                    numberColumn(name(set.VF3), &MkuRecord::SELL3RATE, "@n10.2"),
                    numberColumn(name(set.VF4), &MkuRecord::SELL4RATE, "@n10.2"),
                    numberColumn(name(set.VF5), &MkuRecord::SELL5RATE, "@n10.2"),
                    numberColumn(name(set.VF6), &MkuRecord::SELL6RATE, "@n10.2")};
            },
            runMarkupForm};
}

BrowseTexts<core::MtxRecord> matrixBrowse() {
    using core::MtxRecord;
    return {"BrowseMTX_File",
            "Browse Price Matrix",
            " Low to High Order",
            "K_LOWHIGH",
            matrix,
            [](const core::SetRecord&) {
                // Listed in K_LOWHIGH order, with each band shown as its low value, high value and
                // markup rate.
                return std::vector<BrowseColumn<MtxRecord>>{
                    decimalColumn("Low Value", &MtxRecord::LOWVALUE, "@n-13.2"),
                    decimalColumn("High Value", &MtxRecord::HIGHVALUE, "@n-13.2"),
                    decimalColumn("Markup Rate:", &MtxRecord::RATE, "@n-7.2")};
            },
            runMatrixForm};
}

template <class T> void addBrowse(BrowseTexts<T> (*texts)()) {
    // texts() is called here only to get the key; each run calls it again, so every browse gets a
    // new BrowseTexts with fresh closures.
    const QString procedure = texts().procedure;
    ProcedureRegistry::instance().add(procedure, [texts](QWidget* parent, const QString& path) {
        CodeTableBrowse<T>(path, texts(), parent).exec();
    });
}

} // namespace

void registerCodeTableProcedures() {
    addBrowse(discountBrowse);
    addBrowse(taxBrowse);
    addBrowse(markupBrowse);
    addBrowse(matrixBrowse);
    // The settings form is not a browse: it edits the single settings record of the file at the
    // given path.
    ProcedureRegistry::instance().add("UpdateSET_File", [](QWidget* parent, const QString& path) {
        runSettingsForm(path, parent);
    });
}

} // namespace coreui
