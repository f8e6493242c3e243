#pragma once

#include "documents/document_tables.h"
#include "documents/typed_unit.h"
#include "forms/ui/form_dialog.h"
#include "pricefile/price_file_tables.h"

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace documentsui {

// What the parts lines of the two documents do differently, as data.
struct PartsLineKind {
    QString procedure;     // window-state section: "UpdateOrder_Parts", ...
    bool discountAndTax;   // "Disc:" is typed and "Tax:" shown (estimates)
    bool typedDescription; // "Desc:" is typed, the part's when left blank (estimates)
    bool minimumOrder;     // the part's minimum order quantity holds (orders)
    bool noChargeShown;    // "No Charge Item" is offered
};

// The parts line form of orders and estimates, on a stored line: "Code:" with
// "Code >" (a code the price file lacks opens the part selection), "Desc:",
// "Weight:", "No Charge Item", "Qty:", "Unit:", ["Disc:" %, "Tax:"], "Total:" and the
// hazard mark. The line is priced again after every accepted field; a unit counts
// as typed only after the last code change. OK saves only a priced line of a part of
// the price file, its quantity at least the part's minimum.
class PartsLineForm : public coreui::FormDialog<documents::LineRecord> {
public:
    PartsLineForm(core::TableContext& context, core::OpenedTable<documents::LineRecord>& lines,
                  const PartsLineKind& kind, const std::string& docType, std::string priceFile,
                  bool adding, QWidget* parent);

protected:
    // Prices `line` from the part of its code, with the unit the user chose; the part,
    // or nullopt (the line untouched) when the price file lacks it.
    virtual std::optional<core::CatRecord> price(documents::LineRecord& line,
                                                 std::optional<double> typedUnit) = 0;
    // Whether `line` may become a "No Charge Item"; a refusal tells the user why.
    virtual bool noChargeAllowed(const documents::LineRecord&) { return true; }

    const std::string& priceFile() const { return m_priceFile; }

    void showRecord() override;
    bool takeRecord() override;
    QWidget* firstField() override;

private:
    void takeCode();
    void choosePart();
    void takeQuantity();
    bool takeNumbers();
    void takeNoCharge();
    void recalculate();
    bool refuseBelowMinimum();

    PartsLineKind m_kind;
    std::string m_priceFile;
    documents::TypedUnit m_unitChoice;
    std::optional<core::CatRecord> m_part; // the part last priced
    QLineEdit* m_code = nullptr;
    QLineEdit* m_descEntry = nullptr;
    QLabel* m_descLabel = nullptr;
    QLabel* m_weight = nullptr;
    QCheckBox* m_noCharge = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_discount = nullptr;
    QLabel* m_tax = nullptr;
    QLabel* m_total = nullptr;
    QWidget* m_hazard = nullptr;
};

} // namespace documentsui
