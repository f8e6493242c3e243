#include "documents/ui/estimate_line_form.h"

#include "documents/estimate_lines.h"
#include "documents/ui/document_text.h"
#include "documents/ui/order_line_forms.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "runtime/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::LineRecord;

// The parts line of an estimate: amounts include tax, with a discount per cent.
class EstimatePartsForm : public coreui::FormDialog<LineRecord> {
public:
    EstimatePartsForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                      const documents::EshRecord& estimate, std::string priceFile, bool adding,
                      QWidget* parent)
        : FormDialog(context, lines, core::FormRequest::Change, "UpdateEstimate_Parts", parent),
          m_priceFile(std::move(priceFile)) {
        setWindowTitle(QString::fromStdString(
            (adding ? "Adding a Part to " : "Changing a Part on ") + estimate.DOCTYPE));
        // A line opened for change keeps its price unless another is typed.
        if (!adding) m_chosenUnit = lines.record.UNIT;
        m_code = coreui::textEntry("code", 20);
        m_desc = coreui::textEntry("desc", 35);
        m_quantity = coreui::textEntry("quantity", 12);
        m_unit = coreui::textEntry("unit", 12);
        m_discount = coreui::textEntry("discount", 6);
        m_tax = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("total");
        m_hazard = new QLabel("HAZARDOUS");
        auto* partButton = coreui::dialogButton("Code >", "choosePart");
        auto* codeRow = new QHBoxLayout;
        codeRow->addWidget(m_code, 1);
        codeRow->addWidget(partButton);
        auto* discountRow = new QHBoxLayout;
        discountRow->addWidget(m_discount);
        discountRow->addWidget(new QLabel("%"));
        discountRow->addStretch();
        auto* form = new QFormLayout;
        form->addRow("Code:", codeRow);
        form->addRow("Desc:", m_desc);
        form->addRow("Qty:", m_quantity);
        form->addRow("Unit:", m_unit);
        form->addRow("Disc:", discountRow);
        form->addRow("Tax:", m_tax);
        form->addRow("Total:", m_total);
        form->addRow(m_hazard);
        connect(partButton, &QPushButton::clicked, this, [this] { choosePart(); });
        connect(m_code, &QLineEdit::editingFinished, this, [this] { takeCode(); });
        connect(m_unit, &QLineEdit::editingFinished, this, [this] {
            if (m_unit->isModified()) m_chosenUnit = m_unit->text().toDouble();
            recalculate();
        });
        for (QLineEdit* entry : {m_quantity, m_discount})
            connect(entry, &QLineEdit::editingFinished, this, [this] { recalculate(); });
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
        m_quantity->setText(QString::number(line.QTY));
        m_unit->setText(QString::number(line.UNIT, 'f', 2));
        m_discount->setText(QString::number(line.DISC, 'f', 2));
        m_tax->setText(money(line.TAX));
        m_total->setText(money(line.TOTAL));
        m_hazard->setVisible(line.HAZARDOUS == "H");
    }
    bool takeRecord() override {
        recalculate();
        if (!form().record().CODE.empty()) return true;
        runtime::showMessage({"Estimate Line", "Type the code of a part of the price file.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        return false;
    }
    QWidget* firstField() override { return m_code; }

private:
    void takeCode() {
        const std::string code = m_code->text().trimmed().toStdString();
        if (!code.empty() && !documents::partForEstimate(m_priceFile, code)) return choosePart();
        recalculate();
    }

    void choosePart() {
        if (!choosePartCode(this, m_priceFile, *m_code)) return;
        recalculate();
        m_quantity->setFocus();
    }

    void recalculate() {
        LineRecord& line = form().record();
        line.CODE = m_code->text().trimmed().toStdString();
        line.DESC = m_desc->text().toStdString();
        line.QTY = m_quantity->text().toDouble();
        line.DISC = m_discount->text().toDouble();
        const auto estimated = documents::partForEstimate(m_priceFile, line.CODE);
        if (estimated) {
            if (line.DESC.find_first_not_of(' ') == std::string::npos)
                line.DESC = estimated->part.DESC;
            documents::recalculateEstimateLine(line, estimated->part, estimated->prices,
                                               m_chosenUnit);
        }
        showRecord();
    }

    std::string m_priceFile;
    double m_chosenUnit = 0;
    QLineEdit* m_code;
    QLineEdit* m_desc;
    QLineEdit* m_quantity;
    QLineEdit* m_unit;
    QLineEdit* m_discount;
    QLabel* m_tax;
    QLabel* m_total;
    QLabel* m_hazard;
};

} // namespace

bool runEstimateLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                         const documents::EshRecord& estimate, const std::string& priceFile,
                         bool adding, QWidget* parent) {
    if (lines.record.TYPE == documents::kTextLine)
        return runTextLineForm(context, lines, adding, "UpdateEstimate_Text", parent);
    return EstimatePartsForm(context, lines, estimate, priceFile, adding, parent).exec() ==
           QDialog::Accepted;
}

} // namespace documentsui
