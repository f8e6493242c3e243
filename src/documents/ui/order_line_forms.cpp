/*
 * Provides the order line forms and the text line form that estimates also use. runOrderLineForm
 * picks the form by the line's TYPE: text lines get TextLineForm, and any other line gets
 * OrderPartsForm. OrderPartsForm builds on PartsLineForm and adds order pricing and the no-charge
 * minimum check. Both forms run on a line already stored in the lines table, so the text form
 * always opens as a change, and each returns true only when accepted.
 */
#include "documents/ui/order_line_forms.h"

#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/ui/parts_line_form.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "runtime/messages.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

// The parts line of an order: amounts ex tax at the part's cost, no "Disc:" or
// "Tax:", the minimum order quantity holds, "No Charge Item" only on a stock order
// that has reached StockOrderMinValue.
class OrderPartsForm : public PartsLineForm {
public:
    // The last setting is true only for a stock order (COSTRATE "S") whose total has reached
    // stockOrderMinValue. The header is copied into m_order, so later checks see it as it was when
    // the form opened.
    OrderPartsForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                   const OrhRecord& order, const std::string& priceFile, bool adding,
                   QWidget* parent)
        : PartsLineForm(context, lines,
                        {"UpdateOrder_Parts", false, false, true,
                         order.COSTRATE == "S" && order.TOTAL >= documents::stockOrderMinValue()},
                        order.DOCTYPE, priceFile, adding, parent),
          m_order(order) {}

protected:
    std::optional<core::CatRecord> price(LineRecord& line,
                                         std::optional<double> typedUnit) override {
        const auto ordered = documents::partForOrder(priceFile(), line.CODE);
        if (!ordered) return std::nullopt;
        // An empty quantity is raised to the part's minimum order; for example, QTY 0 with
        // MIN_ORDER 6 becomes 6. A typed quantity is not changed here.
        if (line.QTY == 0 && ordered->part.MIN_ORDER > 0) line.QTY = ordered->part.MIN_ORDER;
        // A tax certificate on the order marks the line as tax exempt, and the typed unit is
        // passed on as an optional, unlike the estimate form, which turns a missing unit into 0.
        documents::recalculatePartsLine(line, ordered->part, ordered->prices,
                                        !m_order.TAXEXEMPT.empty(), typedUnit);
        return ordered->part;
    }

    // documents::noChargeAllowed decides from the order total, this line's total and the minimum;
    // a refusal warns with the minimum and returns false.
    bool noChargeAllowed(const LineRecord& line) override {
        const double minimum = documents::stockOrderMinValue();
        if (documents::noChargeAllowed(m_order.TOTAL, line.TOTAL, minimum)) return true;
        runtime::showMessage({"MINIMUM REQUIREMENT ERROR",
                              "This Would Cause The Order Total To Be Less Than \nThe Required "
                              "Minimum Value of " +
                                  coreui::pictureText(minimum, "@N$10.2").toStdString(),
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        return false;
    }

private:
    OrhRecord m_order;
};

// The text line form, on a stored line.
class TextLineForm : public coreui::FormDialog<LineRecord> {
public:
    // The form opens as a change even when adding, because the caller has already stored the line;
    // adding only picks the title.
    TextLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines, bool adding,
                 const QString& procedure, QWidget* parent)
        : FormDialog(context, lines, core::FormRequest::Change, procedure, parent) {
        setWindowTitle(adding ? "Adding a Text Line" : "Changing a ext Line");
        auto* form = new QFormLayout;
        m_details = coreui::textEntry("details", 100);
        m_total = coreui::textEntry("total", 12);
        form->addRow("Details", m_details);
        form->addRow("Total:", m_total);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        m_details->setText(QString::fromStdString(form().record().DETAILS));
        // The total is shown with two decimals.
        m_total->setText(QString::number(form().record().TOTAL, 'f', 2));
    }
    bool takeRecord() override {
        form().record().DETAILS = m_details->text().toStdString();
        // The details are taken as typed, untrimmed. A rejected total returns false.
        return coreui::takeNumber(m_total, {"Total", "@n-12.2"}, form().record().TOTAL);
    }
    QWidget* firstField() override { return m_details; }

private:
    QLineEdit* m_details;
    QLineEdit* m_total;
};

} // namespace

// Shared by the order and estimate line forms, each passing its own procedure name.
bool runTextLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines, bool adding,
                     const QString& procedure, QWidget* parent) {
    return TextLineForm(context, lines, adding, procedure, parent).exec() == QDialog::Accepted;
}

bool runOrderLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                      const OrhRecord& order, const std::string& priceFile, bool adding,
                      QWidget* parent) {
    // Only lines of type kTextLine get the text form; any other type is priced as a parts line.
    if (lines.record.TYPE == documents::kTextLine)
        return runTextLineForm(context, lines, adding, "UpdateOrder_Text", parent);
    return OrderPartsForm(context, lines, order, priceFile, adding, parent).exec() ==
           QDialog::Accepted;
}

} // namespace documentsui
