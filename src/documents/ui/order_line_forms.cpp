#include "documents/ui/order_line_forms.h"

#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/ui/document_text.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "runtime/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

// The parts line form, on a stored line.
class PartsLineForm : public coreui::FormDialog<LineRecord> {
public:
    PartsLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                  const OrhRecord& order, const std::string& priceFile, bool adding,
                  QWidget* parent)
        : FormDialog(context, lines, core::FormRequest::Change, "UpdateOrder_Parts", parent),
          m_order(order), m_priceFile(priceFile) {
        setWindowTitle(QString::fromStdString(
            (adding ? "Adding a Part to " : "Changing a Part on ") + order.DOCTYPE));
        auto* form = new QFormLayout;
        m_code = coreui::textEntry("code", 20);
        auto* partButton = coreui::dialogButton("Code >", "choosePart");
        connect(partButton, &QPushButton::clicked, this, [this] { choosePart(); });
        auto* codeRow = new QHBoxLayout;
        codeRow->addWidget(m_code, 1);
        codeRow->addWidget(partButton);
        m_quantity = coreui::textEntry("quantity", 12);
        m_unit = coreui::textEntry("unit", 12);
        m_noCharge = coreui::checkBox("noCharge", "No Charge Item");
        m_noCharge->setToolTip("Check this item to nominate NO Charge");
        m_desc = new QLabel;
        m_weight = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("total");
        m_hazard = new QLabel("HAZARDOUS");
        form->addRow("Code:", codeRow);
        form->addRow("Desc:", m_desc);
        form->addRow("Weight:", m_weight);
        form->addRow(m_noCharge);
        form->addRow("Qty:", m_quantity);
        form->addRow("Unit:", m_unit);
        form->addRow("Total:", m_total);
        form->addRow(m_hazard);
        const bool stockOrder = order.COSTRATE == "S";
        m_noCharge->setVisible(stockOrder && order.TOTAL >= documents::stockOrderMinValue());
        connect(m_code, &QLineEdit::editingFinished, this, [this] { takeCode(); });
        connect(m_quantity, &QLineEdit::editingFinished, this, [this] { takeQuantity(); });
        connect(m_unit, &QLineEdit::editingFinished, this, [this] { recalculate(); });
        connect(m_noCharge, &QCheckBox::clicked, this, [this] { takeNoCharge(); });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const LineRecord& line = form().record();
        m_code->setText(QString::fromStdString(line.CODE));
        m_desc->setText(QString::fromStdString(line.DESC));
        m_weight->setText(coreui::pictureText(line.WEIGHT, "@n-12.4"));
        m_quantity->setText(QString::number(line.QTY));
        m_unit->setText(QString::number(line.UNIT, 'f', 2));
        m_total->setText(money(line.TOTAL));
        m_noCharge->setChecked(line.NOCHARGE == 1);
        m_hazard->setVisible(line.HAZARDOUS == "H");
    }
    bool takeRecord() override {
        recalculate();
        if (form().record().CODE.empty()) {
            runtime::showMessage({"Order Line", "Type the code of a part of the price file.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            return false;
        }
        return true;
    }
    QWidget* firstField() override { return m_code; }

private:
    // A code the price file does not hold leads to the part selection.
    void takeCode() {
        const std::string code = m_code->text().trimmed().toStdString();
        if (!code.empty() && !documents::partForOrder(m_priceFile, code)) return choosePart();
        recalculate();
    }

    // "Code >": the part chosen from the price file; a cancelled choice leaves the
    // cursor on the code.
    void choosePart() {
        if (!choosePartCode(this, m_priceFile, *m_code)) return;
        recalculate();
        m_quantity->setFocus();
    }

    void takeQuantity() {
        const auto ordered =
            documents::partForOrder(m_priceFile, m_code->text().trimmed().toStdString());
        const int minimum = ordered ? ordered->part.MIN_ORDER : 0;
        if (const auto raised =
                documents::raisedToMinimum(m_quantity->text().toDouble(), minimum)) {
            runtime::showMessage(
                {"WARNING", "This part has a Minimum Order Quantity of " + std::to_string(minimum),
                 runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            m_quantity->setText(QString::number(*raised));
            m_quantity->setFocus();
        }
        recalculate();
    }

    void takeNoCharge() {
        LineRecord& line = form().record();
        const double minimum = documents::stockOrderMinValue();
        if (m_noCharge->isChecked() &&
            !documents::noChargeAllowed(m_order.TOTAL, line.TOTAL, minimum)) {
            m_noCharge->setChecked(false);
            runtime::showMessage({"MINIMUM REQUIREMENT ERROR",
                                  "This Would Cause The Order Total To Be Less Than \nThe Required "
                                  "Minimum Value of " +
                                      coreui::pictureText(minimum, "@N$10.2").toStdString(),
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        }
        recalculate();
    }

    void recalculate() {
        LineRecord& line = form().record();
        line.CODE = m_code->text().trimmed().toStdString();
        line.QTY = m_quantity->text().toDouble();
        line.NOCHARGE = m_noCharge->isChecked() ? 1 : 0;
        const auto ordered = documents::partForOrder(m_priceFile, line.CODE);
        if (!ordered) {
            line.DESC.clear();
            showRecord();
            return;
        }
        if (line.QTY == 0 && ordered->part.MIN_ORDER > 0) line.QTY = ordered->part.MIN_ORDER;
        const double typed = m_unit->text().toDouble();
        documents::recalculatePartsLine(
            line, ordered->part, ordered->prices, !m_order.TAXEXEMPT.empty(),
            typed > 0 && typed != ordered->prices.costEx ? std::optional<double>(typed)
                                                         : std::nullopt);
        showRecord();
    }

    OrhRecord m_order;
    std::string m_priceFile;
    QLineEdit* m_code;
    QLineEdit* m_quantity;
    QLineEdit* m_unit;
    QCheckBox* m_noCharge;
    QLabel* m_desc;
    QLabel* m_weight;
    QLabel* m_total;
    QLabel* m_hazard;
};

// The text line form, on a stored line.
class TextLineForm : public coreui::FormDialog<LineRecord> {
public:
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
        m_total->setText(QString::number(form().record().TOTAL, 'f', 2));
    }
    bool takeRecord() override {
        form().record().DETAILS = m_details->text().toStdString();
        return coreui::takeNumber(m_total, "@n-12.2", form().record().TOTAL);
    }
    QWidget* firstField() override { return m_details; }

private:
    QLineEdit* m_details;
    QLineEdit* m_total;
};

} // namespace

bool choosePartCode(QWidget* parent, const std::string& priceFile, QLineEdit& code) {
    static bool choosing = false;
    if (choosing) return false;
    choosing = true;
    const auto chosen = coreui::ProcedureRegistry::instance().lookup(
        "SelectCAT_File", parent, QString::fromStdString(priceFile));
    choosing = false;
    if (!chosen || chosen->isEmpty()) {
        code.setFocus();
        return false;
    }
    code.setText(chosen->at(0));
    return true;
}

bool runTextLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines, bool adding,
                     const QString& procedure, QWidget* parent) {
    return TextLineForm(context, lines, adding, procedure, parent).exec() == QDialog::Accepted;
}

bool runOrderLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                      const OrhRecord& order, const std::string& priceFile, bool adding,
                      QWidget* parent) {
    if (lines.record.TYPE == documents::kTextLine)
        return runTextLineForm(context, lines, adding, "UpdateOrder_Text", parent);
    return PartsLineForm(context, lines, order, priceFile, adding, parent).exec() ==
           QDialog::Accepted;
}

} // namespace documentsui
