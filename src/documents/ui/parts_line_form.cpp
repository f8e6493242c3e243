/*
 * Implements the parts line dialog on a stored order or estimate line, leaving the pricing itself
 * to a subclass's price(). The constructor builds only the fields the PartsLineKind flags ask for,
 * and each field's editingFinished or click runs a take step. Each take step copies what was typed
 * into the form's record and calls recalculate. recalculate writes the code, description and
 * no-charge flag into the record, prices the line through price() and keeps the part found in
 * m_part for the OK check and the minimum check. On OK, takeRecord takes the numbers again and
 * refuses a line with no part or one whose quantity had to be raised to the minimum.
 */
#include "documents/ui/parts_line_form.h"

#include "documents/order_lines.h"
#include "documents/ui/document_text.h"
#include "documents/ui/hazard_mark.h"
#include "documents/ui/line_fields.h"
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

// "Code >": the code of a part chosen from `priceFile` into `code`. False, with the
// cursor left on `code`, when the choice was cancelled (or one is open already: a
// code entry losing the focus to the selection must not open another).
bool choosePartCode(QWidget* parent, const std::string& priceFile, QLineEdit& code) {
    // The flag is static, so it is shared by every form. It stops a second selection from opening
    // while the first is modal, for example when the code entry loses focus to it and fires
    // editingFinished.
    static bool choosing = false;
    if (choosing) return false;
    choosing = true;
    const auto chosen = coreui::ProcedureRegistry::instance().lookup(
        "SelectCAT_File", parent, QString::fromStdString(priceFile));
    choosing = false;
    // A cancelled or empty choice puts the cursor back on the code and leaves the text untouched.
    if (!chosen || chosen->isEmpty()) {
        code.setFocus();
        return false;
    }
    // The first value of the chosen row is taken as the part code.
    code.setText(chosen->at(0));
    return true;
}

QLabel* namedLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

} // namespace

// The line is already stored, so the base form always works as a Change, even when adding. A new
// line starts with no typed unit, and an existing line takes its unit choice from the stored
// record.
PartsLineForm::PartsLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                             const PartsLineKind& kind, const std::string& docType,
                             std::string priceFile, bool adding, QWidget* parent)
    : FormDialog(context, lines, core::FormRequest::Change, kind.procedure, parent), m_kind(kind),
      m_priceFile(std::move(priceFile)),
      m_unitChoice(adding ? documents::TypedUnit()
                          : documents::TypedUnit::ofStoredLine(lines.record)) {
    setWindowTitle(
        QString::fromStdString((adding ? "Adding a Part to " : "Changing a Part on ") + docType));
    m_code = coreui::textEntry("code", 20);
    auto* partButton = coreui::dialogButton("Code >", "choosePart");
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(partButton);
    m_weight = namedLabel("weight");
    m_noCharge = coreui::checkBox("noCharge", "No Charge Item");
    m_noCharge->setToolTip("Check this item to nominate NO Charge");
    // The box is still created and read when hidden, so NOCHARGE keeps its stored value through
    // recalculate.
    m_noCharge->setVisible(kind.noChargeShown);
    m_quantity = coreui::textEntry("quantity", 12);
    m_unit = coreui::textEntry("unit", 12);
    m_total = namedLabel("total");
    m_hazard = hazardMark();
    auto* form = new QFormLayout;
    form->addRow("Code:", codeRow);
    // Exactly one of m_descEntry and m_descLabel is created. showRecord and recalculate test both
    // for null.
    if (kind.typedDescription) {
        m_descEntry = coreui::textEntry("desc", 35);
        form->addRow("Desc:", m_descEntry);
    } else {
        m_descLabel = namedLabel("desc");
        form->addRow("Desc:", m_descLabel);
    }
    form->addRow("Weight:", m_weight);
    form->addRow(m_noCharge);
    form->addRow("Qty:", m_quantity);
    form->addRow("Unit:", m_unit);
    // Without this flag, m_discount and m_tax stay null, and takeNumbers and showRecord skip them.
    if (kind.discountAndTax) {
        m_discount = coreui::textEntry("discount", 6);
        m_tax = namedLabel("tax");
        auto* discountRow = new QHBoxLayout;
        discountRow->addWidget(m_discount);
        discountRow->addWidget(new QLabel("%"));
        discountRow->addStretch();
        form->addRow("Disc:", discountRow);
        form->addRow("Tax:", m_tax);
        connect(m_discount, &QLineEdit::editingFinished, this, [this] { takeNumbers(); });
    }
    form->addRow("Total:", m_total);
    form->addRow(m_hazard);
    connect(partButton, &QPushButton::clicked, this, [this] { choosePart(); });
    connect(m_code, &QLineEdit::editingFinished, this, [this] { takeCode(); });
    connect(m_quantity, &QLineEdit::editingFinished, this, [this] { takeQuantity(); });
    connect(m_unit, &QLineEdit::editingFinished, this, [this] { takeNumbers(); });
    if (m_descEntry)
        connect(m_descEntry, &QLineEdit::editingFinished, this, [this] { recalculate(); });
    connect(m_noCharge, &QCheckBox::clicked, this, [this] { takeNoCharge(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancelButtons());
    // The saved window place is restored before the record's values are shown.
    restorePlace();
    showRecord();
}

void PartsLineForm::showRecord() {
    const LineRecord& line = form().record();
    m_code->setText(QString::fromStdString(line.CODE));
    if (m_descEntry) m_descEntry->setText(QString::fromStdString(line.DESC));
    if (m_descLabel) m_descLabel->setText(QString::fromStdString(line.DESC));
    // The weight is shown with four decimals through the "@n-12.4" picture. Unit and discount are
    // shown with two decimals.
    m_weight->setText(coreui::pictureText(line.WEIGHT, "@n-12.4"));
    m_noCharge->setChecked(line.NOCHARGE == 1);
    m_quantity->setText(QString::number(line.QTY));
    m_unit->setText(QString::number(line.UNIT, 'f', 2));
    if (m_discount) m_discount->setText(QString::number(line.DISC, 'f', 2));
    if (m_tax) m_tax->setText(money(line.TAX));
    m_total->setText(money(line.TOTAL));
    // The hazard mark appears only when the line's HAZARDOUS field is exactly "H".
    m_hazard->setVisible(line.HAZARDOUS == "H");
}

bool PartsLineForm::takeRecord() {
    // The typed numbers are taken and the line repriced first, so the part check below sees the
    // current code.
    if (!takeNumbers()) return false;
    if (!m_part) {
        // A line is never saved unpriced: its part must be one of the price file.
        runtime::showMessage({"Parts Line",
                              "The code is not in the price file: type the code of one of its "
                              "parts, or choose one with Code >.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        m_code->setFocus();
        return false;
    }
    // When the quantity had to be raised, OK fails, so the user sees the new quantity before
    // saving. With a minimum of 10 and a quantity of 4, the first OK shows the warning and sets
    // 10. The second OK then saves.
    return !refuseBelowMinimum();
}

QWidget* PartsLineForm::firstField() {
    return m_code;
}

// A code the price file does not hold leads to the part selection.
void PartsLineForm::takeCode() {
    // An empty code skips the lookup, and recalculate then leaves m_part empty.
    const std::string code = m_code->text().trimmed().toStdString();
    // The lookup only checks that the code exists. The part is found again by price() in
    // recalculate.
    if (!code.empty() && !documents::partForOrder(m_priceFile, code)) return choosePart();
    recalculate();
}

void PartsLineForm::choosePart() {
    if (!choosePartCode(this, m_priceFile, *m_code)) return;
    recalculate();
    // After a successful choice, the cursor moves to the quantity.
    m_quantity->setFocus();
}

void PartsLineForm::takeQuantity() {
    // The minimum is checked only once all the numbers were accepted.
    if (takeNumbers()) refuseBelowMinimum();
}

// Quantity, unit and discount as typed, each refused with its message when it is not
// a number a dealer means; the line is priced again with them.
bool PartsLineForm::takeNumbers() {
    LineRecord& line = form().record();
    double unit = 0;
    // The checks stop at the first refused entry. The unit goes into a local and reaches the
    // record only through m_unitChoice and price().
    if (!coreui::takeNumber(m_quantity, kQuantityField, line.QTY) ||
        !coreui::takeNumber(m_unit, kUnitField, unit) ||
        (m_discount && !coreui::takeNumber(m_discount, kDiscountField, line.DISC)))
        return false;
    // isModified is set only by the user's editing of the entry, so a unit shown by setText is not
    // taken as typed.
    if (m_unit->isModified()) m_unitChoice.typed(unit);
    recalculate();
    return true;
}

// A quantity below the part's minimum order quantity is raised to it with the
// warning, the cursor left on "Qty:"; true when it was.
bool PartsLineForm::refuseBelowMinimum() {
    // A minimum of 0 is passed when the kind ignores minimums or no part is priced.
    const int minimum = m_kind.minimumOrder && m_part ? m_part->MIN_ORDER : 0;
    const auto raised = documents::raisedToMinimum(form().record().QTY, minimum);
    if (!raised) return false;
    runtime::showMessage({"WARNING",
                          "This part has a Minimum Order Quantity of " + std::to_string(minimum),
                          runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    form().record().QTY = *raised;
    recalculate();
    m_quantity->setFocus();
    return true;
}

void PartsLineForm::takeNoCharge() {
    // A refused no-charge box is unchecked again. noChargeAllowed has already told the user why.
    if (m_noCharge->isChecked() && !noChargeAllowed(form().record())) m_noCharge->setChecked(false);
    recalculate();
}

void PartsLineForm::recalculate() {
    LineRecord& line = form().record();
    line.CODE = m_code->text().trimmed().toStdString();
    // The unit choice is told the code every time, so that a change of code forgets a unit typed
    // for the previous part.
    m_unitChoice.codeIs(line.CODE);
    if (m_descEntry) line.DESC = m_descEntry->text().toStdString();
    line.NOCHARGE = m_noCharge->isChecked() ? 1 : 0;
    // m_part is replaced on every pricing and is empty when the price file lacks the code, which
    // makes takeRecord refuse the line.
    m_part = price(line, m_unitChoice.value());
    // A description shown from the part is cleared when no part priced, so the label does not keep
    // the previous part's text.
    if (!m_part && m_descLabel) line.DESC.clear();
    display();
}

} // namespace documentsui
