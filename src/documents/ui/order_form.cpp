/*
 * Implements the order editing dialog and runOrderForm, which creates and numbers a new order
 * header before the dialog opens and undoes that on cancel. OrderForm adds header fields on top of
 * DocumentHeaderForm, which owns the record, the lines list, the totals row and OK/Cancel.
 * showRecord copies the record into the widgets, and takeRecord copies them back, checking the
 * date and discount. Line editing goes through runOrderLineForm and tagged import through
 * importTaggedLines. After each refresh of the lines, the header's totals, weight and flags come
 * from the stored record. Air-freight checks on hazardous goods and weight run after a parts line
 * is saved and before finalising.
 */
#include "documents/ui/order_form.h"

#include "documents/contact_lookups.h"
#include "documents/delivery_address.h"
#include "documents/document_contacts.h"
#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/ui/document_form.h"
#include "documents/ui/document_text.h"
#include "documents/ui/hazard_mark.h"
#include "documents/ui/line_fields.h"
#include "documents/ui/order_line_forms.h"
#include "documents/ui/supplier_choice.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "pricefile/control_table.h"
#include "pricefile/record_rules.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

// Choices of "Delivery by:"; a stored method not in this list leaves the combo's selection
// unchanged when showRecord sets it.
const QStringList kDeliveryMethods = {"AIR",  "ROAD",    "RAIL", "SEPERATE",
                                      "POST", "PICK-UP", "OTHER"};

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The air-freight checks of finalising: true when the order may be finalised.
bool passesAirChecks(const OrhRecord& order) {
    if (documents::hazardousByAir(order.DELIVERYMETHOD, order.HAZARDOUS == 1)) {
        runtime::showMessage({"EXCESS WEIGHT",
                              "WARNING\nThis ORDER Contains HAZARDOUS Items\nFor Shipment by AIR, "
                              "Either remove them or \nChange the Method of Shipment",
                              runtime::Ok, runtime::Ok, runtime::Icon::Critical});
        return false;
    }
    const auto ctl = core::readControlRecord();
    // With no control record the limit is 0, and excessWeightByAir decides what that means.
    const double maximum = ctl ? ctl->MAXWEIGHT.toDouble() : 0;
    if (!documents::excessWeightByAir(order.DELIVERYMETHOD, order.WEIGHT, maximum)) return true;
    const runtime::Button change = runtime::showMessage(
        {"EXCESS WEIGHT",
         "WARNING\nThe Unpacked Weight of this ORDER Exceeds\nthe Nominated Maximum Weight of " +
             coreui::pictureText(maximum, "@n5.2").toStdString() + "Kg\nFor Shipment by " +
             order.DELIVERYMETHOD + "\n\nChange Delivery Method?",
         runtime::Yes | runtime::No, runtime::No, runtime::Icon::Warning});
    // Yes means the user wants to change the method, so finalising is stopped; No, the default,
    // lets the order through despite the weight.
    return change != runtime::Yes;
}

// Settings that DocumentHeaderForm reads: the procedure and lines table names, the lines list
// columns (an unlabelled first column, then code, description, quantity, unit and total with their
// pictures), the Parts and Text button captions, the print procedure and the totals name.
const DocumentFormKind kOrderForm{"UpdateORH_FILE",
                                  "ORL_FILE",
                                  true,
                                  false,
                                  {{"", "", true},
                                   {"Code", "@s20"},
                                   {"Desc", "@s35"},
                                   {"Qty", kQuantity},
                                   {"Unit", kMoney},
                                   {"Total", kMoney}},
                                  " &Parts",
                                  "  &Text",
                                  false,
                                  "PrintOrder",
                                  "orderTotal"};

// "Update the ORH_FILE File": the order header and its lines.
class OrderForm : public DocumentHeaderForm<OrhRecord> {
public:
    // The base is told whether any tagged codes were given. The order matters below: headerFields
    // must create the widgets before showRecord fills them, and refreshLines then loads the lines,
    // which through linesRefreshed brings in the stored totals and flags.
    OrderForm(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
              std::string priceFile, std::vector<std::string> tagged, bool adding, QWidget* parent)
        : DocumentHeaderForm(context, orders, kOrderForm, !tagged.empty(), parent),
          m_context(context), m_priceFile(std::move(priceFile)), m_tagged(std::move(tagged)),
          m_suppliers(context), m_adding(adding) {
        setWindowTitle("Update the ORH_FILE File");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("Changing Orders"));
        layout->addLayout(headerFields());
        layout->addWidget(lines().list(), 1);
        layout->addLayout(lines().buttonRow());
        layout->addLayout(lines().totalsRow());
        m_buttons = okCancelButtons();
        layout->addWidget(m_buttons);
        setMinimumSize(760, 600);
        restorePlaceShowingLines();
        showRecord();
        refreshLines();
    }

protected:
    // Also switches the dialog between editing and viewing by STATUS, where 1 means closed.
    void showRecord() override {
        const OrhRecord& order = form().record();
        m_date->setText(text(runtime::formatDate(order.DATE)));
        m_number->setText(QString::number(order.DOCNO.toScaled(0)));
        m_docType->setText(text(order.DOCTYPE));
        m_supplier->setText(text(order.SUPPID));
        showSupplier();
        m_deliverTo->setText(text(order.BRANCHID));
        showDelivery();
        m_status->setText(order.STATUS == 1 ? "Closed" : "Open");
        m_delivery->setCurrentText(text(order.DELIVERYMETHOD));
        // A COSTRATE of "S" selects " Stock" (index 1), and any other value selects "Normal".
        m_orderType->setCurrentIndex(order.COSTRATE == "S" ? 1 : 0);
        m_discount->setText(QString::number(order.DISC, 'f', 2));
        m_taxCertificate->setText(text(order.TAXEXEMPT));
        showFlags();
        const bool open = order.STATUS != 1;
        lines().setEditable(open);
        // Finalise is offered only on an open order that was not created in this run of the form,
        // and Print only once the order is closed.
        lines().finaliseButton()->setVisible(open && !m_adding);
        lines().printButton()->setVisible(!open);
        // A finalised order is only looked at: no OK, and Cancel closes.
        m_buttons->button(QDialogButtonBox::Ok)->setVisible(open);
        m_buttons->button(QDialogButtonBox::Cancel)->setText(open ? "Cancel" : "&Close");
    }
    // Returning false keeps the dialog open. The fields before the discount are already written
    // into the record when the discount is rejected.
    bool takeRecord() override {
        OrhRecord& order = form().record();
        const auto date = runtime::parseDate(m_date->text().trimmed().toStdString());
        if (!date) {
            runtime::showMessage({"Order", "Type the date as dd/mm/yyyy.", runtime::Ok, runtime::Ok,
                                  runtime::Icon::Warning});
            m_date->setFocus();
            return false;
        }
        order.DATE = *date;
        order.SUPPID = m_supplier->text().trimmed().toStdString();
        // An empty supplier is stored as "0", the same value newOrderHeader primes, and
        // takeSupplier treats it as no supplier.
        if (order.SUPPID.empty()) order.SUPPID = "0";
        // An empty "Deliver to" also clears the delivery details copied from a customer.
        if (m_deliverTo->text().trimmed().isEmpty()) documents::clearDelivery(order);
        order.DELIVERYMETHOD = m_delivery->currentText().toStdString();
        order.COSTRATE = m_orderType->currentIndex() == 1 ? "S" : "N";
        order.TAXEXEMPT = m_taxCertificate->text().trimmed().toStdString();
        // Without a tax certificate, the reason and signature that belong to it are cleared too.
        if (order.TAXEXEMPT.empty()) {
            order.TAXREASON = 0;
            order.TAXSIGNATURE.clear();
        }
        // The discount is checked against kDiscountField, and its result decides whether the
        // record is taken.
        return coreui::takeNumber(m_discount, kDiscountField, order.DISC);
    }
    QWidget* firstField() override { return m_supplier; }

    // The header passed is the form's working record, so the line form sees the current order
    // type, tax certificate and total, including unsaved header edits.
    bool runLineForm(core::OpenedTable<LineRecord>& table, bool adding) override {
        return runOrderLineForm(m_context, table, form().record(), m_priceFile, adding, this);
    }
    store::Status importTagged(int& added) override {
        return documents::importTaggedLines(m_context, form().record(), m_priceFile, m_tagged,
                                            added);
    }
    void linesRefreshed() override {
        // The stored header followed its lines: its totals join the user's entries.
        form().followStored(documents::takeOrderTotals);
        const OrhRecord& order = form().record();
        // Tax is shown apart from the rest: for example, TOTAL 110 with TAX 10 shows 100, 10 and
        // 110.
        lines().showTotals(order.TOTAL - order.TAX, order.TAX, order.TOTAL);
        showFlags();
    }
    // After a parts line the order is checked for air freight again: hazardous goods
    // and the weight limit, the cursor on "Delivery by:" when either stops it.
    void lineSaved(bool partsLine) override {
        // The line stays saved either way; a failed check only moves the cursor to the delivery
        // method.
        if (partsLine && !passesAirChecks(form().record())) m_delivery->setFocus();
    }
    bool mayFinalise() override {
        // Returning false keeps the order open, with the cursor on "Delivery by:" so the method
        // can be changed.
        if (passesAirChecks(form().record())) return true;
        m_delivery->setFocus();
        return false;
    }

private:
    // Typing in the supplier or deliver-to entry is checked when editing finishes, and the buttons
    // open the selection windows. The flags row shares row 0 beside the date, and column 2 takes
    // the spare width.
    QGridLayout* headerFields() {
        auto* grid = new QGridLayout;
        m_date = coreui::textEntry("date", 10);
        m_number = new QLabel;
        m_number->setObjectName("number");
        m_docType = new QLabel;
        m_supplier = coreui::textEntry("supplier", 6);
        m_supplierName = new QLabel;
        m_supplierName->setObjectName("supplierName");
        auto* chooseSupplier = coreui::dialogButton("Supplier >", "chooseSupplier");
        connect(chooseSupplier, &QPushButton::clicked, this, [this] { pickSupplier(); });
        connect(m_supplier, &QLineEdit::editingFinished, this, [this] { takeSupplier(); });
        m_deliverTo = coreui::textEntry("deliverTo", 6);
        m_deliverToName = new QLabel;
        m_deliverToName->setObjectName("deliverToName");
        auto* chooseCustomer = coreui::dialogButton(" Deliver to >", "chooseCustomer");
        connect(chooseCustomer, &QPushButton::clicked, this, [this] { pickCustomer(); });
        connect(m_deliverTo, &QLineEdit::editingFinished, this, [this] { takeCustomer(); });
        m_status = new QLabel;
        m_status->setObjectName("status");
        m_delivery = new QComboBox;
        m_delivery->setObjectName("delivery");
        m_delivery->addItems(kDeliveryMethods);
        m_orderType = new QComboBox;
        m_orderType->addItems({"Normal", " Stock"});
        m_discount = coreui::textEntry("discount", 7);
        m_taxCertificate = coreui::textEntry("taxCertificate", 10);
        m_weight = new QLabel;
        m_weight->setObjectName("weight");
        m_transmitted = new QLabel("TRANSMITTED");
        m_transmitted->setStyleSheet("color: red; font-weight: bold");
        m_hazard = hazardMark();
        auto* flags = new QHBoxLayout;
        flags->addWidget(m_transmitted);
        flags->addWidget(m_hazard);
        flags->addStretch();
        // Puts the caption in column 0, the field in column 1, an optional name label in column 2
        // and an optional button in column 3.
        const auto row = [grid](int at, const char* caption, QWidget* field,
                                QWidget* beside = nullptr, QWidget* button = nullptr) {
            grid->addWidget(new QLabel(caption), at, 0);
            grid->addWidget(field, at, 1);
            if (beside) grid->addWidget(beside, at, 2);
            if (button) grid->addWidget(button, at, 3);
        };
        row(0, "Date:", m_date);
        grid->addLayout(flags, 0, 2);
        row(1, "Doc No:", m_number);
        row(2, "Doc Type:", m_docType);
        row(3, " Supplier:", m_supplier, m_supplierName, chooseSupplier);
        row(4, " Deliver to", m_deliverTo, m_deliverToName, chooseCustomer);
        row(5, "Status:", m_status);
        row(6, "Order Type:", m_orderType);
        row(7, "Delivery by:", m_delivery);
        row(8, "Disc %:", m_discount);
        row(9, "Tax Certificate", m_taxCertificate);
        row(10, " Weight:", m_weight);
        grid->setColumnStretch(2, 1);
        return grid;
    }

    void showSupplier() {
        const auto& supplier = m_suppliers.find(m_supplier->text().trimmed().toStdString());
        m_supplierName->setText(nameAndPlace(supplier.name, supplier.address2, supplier.city));
    }

    // A supplier code that is not there leads to the supplier selection.
    void takeSupplier() {
        const std::string code = m_supplier->text().trimmed().toStdString();
        // An empty code or "0" means no supplier and is simply shown. An unknown code opens the
        // selection instead of being kept silently.
        if (!code.empty() && code != "0" && !m_suppliers.find(code).found) return pickSupplier();
        showSupplier();
    }

    void pickSupplier() {
        // This stops a second selection from opening while one is already open, for example when
        // editingFinished fires again as focus leaves the entry.
        if (m_choosing) return;
        m_choosing = true;
        const auto chosen = chooseDocumentContact(this, m_suppliers.fromLinkedProgram());
        m_choosing = false;
        // The chosen row's first value is the supplier code; a cancelled choice leaves the entry
        // as it was.
        if (chosen) m_supplier->setText(chosen->at(0));
        showSupplier();
    }

    // A customer identifier that is not there leads to the customer selection.
    void takeCustomer() {
        const std::string id = m_deliverTo->text().trimmed().toStdString();
        // Clearing the entry clears the delivery details at once, so the name beside it empties
        // straight away.
        if (id.empty()) {
            documents::clearDelivery(form().record());
            return showDelivery();
        }
        if (const auto customer = documents::customerRecord(m_context, id))
            return deliverTo(*customer);
        pickCustomer();
    }

    void pickCustomer() {
        if (m_choosing) return;
        m_choosing = true;
        // A cancelled lookup returns nothing and leaves the current delivery untouched.
        const auto chosen = coreui::ProcedureRegistry::instance().lookup("SelectCUS_FILE", this);
        m_choosing = false;
        if (!chosen) return;
        if (const auto customer = documents::customerRecord(m_context, chosen->at(0).toStdString()))
            deliverTo(*customer);
    }

    void deliverTo(const documents::CusRecord& customer) {
        // documents::deliverTo copies the customer into the header, and the entry then shows the
        // stored BRANCHID so it matches what was copied.
        documents::deliverTo(form().record(), customer);
        m_deliverTo->setText(text(form().record().BRANCHID));
        showDelivery();
    }

    // The weight and the flags follow the lines; "HAZARDOUS" with its stop icon.
    void showFlags() {
        const OrhRecord& order = form().record();
        // The weight comes from the record, which linesRefreshed keeps in step with the stored
        // lines.
        m_weight->setText(coreui::pictureText(order.WEIGHT, "@n-12.4"));
        m_transmitted->setVisible(order.TRANSMITTED == 1);
        m_hazard->setVisible(order.HAZARDOUS == 1);
    }

    void showDelivery() {
        const OrhRecord& order = form().record();
        m_deliverToName->setText(nameAndPlace(order.DEL_NAME, order.DEL_ADD2, order.DEL_ADD3));
    }

    core::TableContext& m_context;
    std::string m_priceFile;
    std::vector<std::string> m_tagged;
    documents::DocumentContacts m_suppliers;
    bool m_adding;
    bool m_choosing = false; // a selection window is open
    QLineEdit* m_date = nullptr;
    QLabel* m_number = nullptr;
    QLabel* m_docType = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLabel* m_supplierName = nullptr;
    QLineEdit* m_deliverTo = nullptr;
    QLabel* m_deliverToName = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_delivery = nullptr;
    QComboBox* m_orderType = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_taxCertificate = nullptr;
    QLabel* m_weight = nullptr;
    QLabel* m_transmitted = nullptr;
    QWidget* m_hazard = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// Primes a new order: today's date, the order document type, no supplier ("0"), a normal cost
// rate, and the control record's default delivery method, or "AIR" when there is no control
// record.
OrhRecord newOrderHeader() {
    const auto ctl = core::readControlRecord();
    OrhRecord header;
    header.DATE = runtime::today();
    header.DOCTYPE = documents::kOrderType;
    header.SUPPID = "0";
    header.COSTRATE = "N";
    header.DELIVERYMETHOD = ctl ? ctl->DEFDELIVERYMETHOD : "AIR";
    return header;
}

} // namespace

bool runOrderForm(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
                  const std::string& priceFile, const std::vector<std::string>& tagged,
                  core::FormRequest request, QWidget* parent) {
    // A new order is stored before the form opens, because its lines are stored against it while
    // the form is open.
    const bool adding = request == core::FormRequest::Insert;
    if (adding) {
        OrhRecord header = newOrderHeader();
        const std::int64_t number = documents::nextDocumentNumber(context, documents::kOrderType);
        // A number of 0 means none was given, and nothing has been stored yet.
        if (number == 0) return false;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        // If storing the header fails, its number is given back at once.
        if (!documents::addWithNextId(orders, header)) {
            documents::returnDocumentNumber(context, documents::kOrderType, number);
            return false;
        }
    }
    OrderForm form(context, orders, priceFile, tagged, adding, parent);
    if (form.exec() == QDialog::Accepted) return true;
    // On cancel, a new order is deleted, and its number is given back only when the delete
    // succeeds, so a number that still names a stored order is never reused.
    if (adding && core::deleteRecord(context, orders) == core::WriteResult::Done)
        documents::returnDocumentNumber(context, documents::kOrderType,
                                        orders.record.DOCNO.toScaled(0));
    return false;
}

} // namespace documentsui
