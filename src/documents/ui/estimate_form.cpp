/*
 * Edits an estimate: its header fields sit above the shared lines list, line buttons and totals
 * that DocumentHeaderForm and DocumentFormLines provide. kEstimateForm gives the estimate's
 * columns, with a discount column and no hazard mark, and turns on the F2/F3 keys. Lines are
 * edited with the estimate line form and imported from the tagged codes, both priced from the
 * given price file. After every change to the lines, the totals stored on the header are taken
 * into the form and shown. `runEstimateForm` stores a new header first when adding and deletes it
 * again when the form is cancelled.
 */
#include "documents/ui/estimate_form.h"

#include "documents/document_contacts.h"
#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "documents/estimate_lines.h"
#include "documents/ui/date_pick.h"
#include "documents/ui/document_form.h"
#include "documents/ui/document_text.h"
#include "documents/ui/estimate_line_form.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "pricefile/record_rules.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::EshRecord;
using documents::LineRecord;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The fields follow DocumentFormKind's order: no hazard column, a discount column, six columns,
// the two button captions, function keys on, then the print procedure and the name of the total
// shown.
const DocumentFormKind kEstimateForm{"UpdateEstimates",
                                     "ESL_FILE",
                                     false,
                                     true,
                                     {{"Code", "@s20"},
                                      {"Description", "@s35"},
                                      {"Qty", kQuantity},
                                      {"Price", kMoney},
                                      {"Disc", "@n-7.2"},
                                      {"Total", kMoney}},
                                     "&Parts-F3",
                                     "&Text-F2",
                                     true,
                                     "PrintEstimate",
                                     "estimateTotal"};

// "Update Estimate Record": the estimate header and its lines.
class EstimateForm : public DocumentHeaderForm<EshRecord> {
public:
    EstimateForm(core::TableContext& context, core::OpenedTable<EshRecord>& estimates,
                 std::string priceFile, std::vector<std::string> tagged, bool viewOnly,
                 QWidget* parent)
        : DocumentHeaderForm(context, estimates, kEstimateForm, !tagged.empty(), parent),
          m_context(context), m_priceFile(std::move(priceFile)), m_tagged(std::move(tagged)),
          m_customers(context, documents::DocumentContacts::Customers), m_viewOnly(viewOnly) {
        setWindowTitle("Update Estimate Record");
        auto* layout = new QVBoxLayout(this);
        if (viewOnly) layout->addWidget(new QLabel("View ONLY mode"));
        layout->addLayout(headerFields());
        layout->addWidget(lines().list(), 1);
        layout->addLayout(lines().buttonRow());
        layout->addLayout(lines().totalsRow());
        layout->addWidget(okCancelButtons());
        // The minimum is set first because restorePlaceShowingLines opens at the minimum height.
        setMinimumSize(720, 560);
        restorePlaceShowingLines();
        showRecord();
        // The lines are read after the header is shown, and reading them triggers linesRefreshed
        // to show the totals.
        refreshLines();
    }

protected:
    void showRecord() override {
        const EshRecord& e = form().record();
        m_docType->setText(text(e.DOCTYPE));
        // The document number is shown with no decimal places, for example 1042.
        m_number->setText(QString::number(e.DOCNO.toScaled(0)));
        m_date->setText(text(runtime::formatDate(e.DATE)));
        m_customer->setText(text(e.CUSTID));
        showCustomer();
        m_description->setText(text(e.DESC));
        m_orderNo->setText(text(e.ORDERNO));
        // View-only mode makes the header read-only and hides its Date and Customer buttons.
        for (QLineEdit* entry : {m_date, m_customer, m_description, m_orderNo})
            entry->setReadOnly(m_viewOnly);
        for (QPushButton* button : m_headerButtons)
            button->setVisible(!m_viewOnly);
        // Line changes and Finalize follow linesLocked, so they are hidden both for a finalised
        // estimate and in view-only mode.
        const bool editable = linesLocked().empty();
        lines().setEditable(editable);
        lines().finaliseButton()->setVisible(editable);
    }
    bool takeRecord() override {
        EshRecord& e = form().record();
        // The date is checked first; when it is wrong, nothing is copied into the record and the
        // user is sent back to the date.
        const auto date = runtime::parseDate(m_date->text().trimmed().toStdString());
        if (!date) {
            runtime::showMessage({"Estimate", "Type the date as dd/mm/yyyy.", runtime::Ok,
                                  runtime::Ok, runtime::Icon::Warning});
            m_date->setFocus();
            return false;
        }
        e.DATE = *date;
        // Only the customer code is trimmed; the description and order number are kept exactly as
        // typed. The customer is not checked against the contacts here.
        e.CUSTID = m_customer->text().trimmed().toStdString();
        e.DESC = m_description->text().toStdString();
        e.ORDERNO = m_orderNo->text().toStdString();
        return true;
    }
    QWidget* firstField() override { return m_customer; }

    // In "View ONLY mode", as once finalised, the lines stay as they are.
    std::string linesLocked() override {
        // A finalised estimate gives the base "Finalised" reason even in view-only mode. With
        // STATUS 1 and m_viewOnly set, the message says Finalised.
        if (m_viewOnly && form().record().STATUS != 1)
            return form().record().DOCTYPE + " in View ONLY mode, Editing Not Permitted";
        return DocumentHeaderForm::linesLocked();
    }
    bool runLineForm(core::OpenedTable<LineRecord>& table, bool adding) override {
        // The line form gets the estimate's header and price file as well as the line table.
        return runEstimateLineForm(m_context, table, form().record(), m_priceFile, adding, this);
    }
    store::Status importTagged(int& added) override {
        return documents::importTaggedEstimateLines(m_context, form().record(), m_priceFile,
                                                    m_tagged, added);
    }
    void linesRefreshed() override {
        // The stored header followed its lines: its totals join the user's entries.
        form().followStored(documents::takeEstimateTotals);
        const EshRecord& e = form().record();
        // The subtotal is the total less tax: DOCTOTAL 110 and TOTAL_TAX 10 show 100, 10 and 110.
        lines().showTotals(e.DOCTOTAL - e.TOTAL_TAX, e.TOTAL_TAX, e.DOCTOTAL);
    }

private:
    QGridLayout* headerFields() {
        auto* grid = new QGridLayout;
        m_docType = new QLabel;
        m_number = new QLabel;
        m_number->setObjectName("number");
        m_date = coreui::textEntry("date", 10);
        m_customer = coreui::textEntry("customer", 35); // a code, or a name to look up
        m_customerName = new QLabel;
        m_customerName->setObjectName("customerName");
        m_description = coreui::textEntry("description", 40);
        m_orderNo = coreui::textEntry("orderNo", 20);
        auto* dateButton = coreui::dialogButton("Date >", "chooseDate");
        auto* customerButton = coreui::dialogButton("Customer >", "chooseCustomer");
        m_headerButtons = {dateButton, customerButton};
        connect(dateButton, &QPushButton::clicked, this, [this] {
            // The entries are taken first so the picker opens at the typed date. If the typed date
            // is invalid, takeRecord warns and the picker opens at the date already in the record.
            takeRecord();
            if (const auto day = pickDate(form().record().DATE, this))
                m_date->setText(text(runtime::formatDate(*day)));
        });
        connect(customerButton, &QPushButton::clicked, this, [this] { pickCustomer(); });
        connect(m_customer, &QLineEdit::editingFinished, this, [this] { takeCustomer(); });
        grid->addWidget(new QLabel("Doc Type:"), 0, 0);
        grid->addWidget(m_docType, 0, 1);
        grid->addWidget(new QLabel("Doc No:"), 1, 0);
        grid->addWidget(m_number, 1, 1);
        grid->addWidget(new QLabel("Date:"), 2, 0);
        grid->addWidget(m_date, 2, 1);
        grid->addWidget(dateButton, 2, 3);
        grid->addWidget(new QLabel("Customer"), 3, 0);
        grid->addWidget(m_customer, 3, 1);
        grid->addWidget(m_customerName, 3, 2);
        grid->addWidget(customerButton, 3, 3);
        grid->addWidget(new QLabel(" Description"), 4, 0);
        grid->addWidget(m_description, 4, 1, 1, 2);
        grid->addWidget(new QLabel("Order No"), 5, 0);
        grid->addWidget(m_orderNo, 5, 1);
        grid->setColumnStretch(2, 1);
        return grid;
    }

    void showCustomer() {
        const auto& c = m_customers.find(m_customer->text().trimmed().toStdString());
        m_customerName->setText(nameAndPlace(c.name, c.address2, c.city));
    }

    // A code that is not there is looked up as a name, then chosen from the list.
    void takeCustomer() {
        const std::string typed = m_customer->text().trimmed().toStdString();
        // An empty entry or a known code is just shown. Otherwise a code found under the typed
        // name replaces the text, and with no match the selection window opens.
        if (!typed.empty() && !m_customers.find(typed).found) {
            if (const auto code = m_customers.codeByName(typed)) {
                m_customer->setText(QString::fromStdString(*code));
            } else {
                return pickCustomer();
            }
        }
        showCustomer();
    }

    // The selection starts at the name typed, or at the name of the customer shown.
    void pickCustomer() {
        // No selection in view-only mode or while one is already open. Setting the text later can
        // fire editingFinished, which then returns through takeCustomer without opening another
        // window.
        if (m_choosing || m_viewOnly) return;
        const QString typed = m_customer->text().trimmed();
        const auto& shown = m_customers.find(typed.toStdString());
        const QString start = shown.found ? QString::fromStdString(shown.name) : typed;
        m_choosing = true;
        // Customers come from the linked program's list when linked, and otherwise from the
        // name-and-address list.
        const auto chosen = coreui::ProcedureRegistry::instance().lookup(
            m_customers.fromLinkedProgram() ? "SelectKRVCustomer" : "SelectNAM_FILE", this, start);
        m_choosing = false;
        // A cancelled or empty choice leaves the typed text in place.
        if (chosen && !chosen->isEmpty()) m_customer->setText(chosen->at(0));
        showCustomer();
    }

    core::TableContext& m_context;
    std::string m_priceFile;
    std::vector<std::string> m_tagged;
    documents::DocumentContacts m_customers;
    bool m_viewOnly;
    bool m_choosing = false;
    QLabel* m_docType = nullptr;
    QLabel* m_number = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_customer = nullptr;
    QLabel* m_customerName = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_orderNo = nullptr;
    std::vector<QPushButton*> m_headerButtons;
};

} // namespace

bool runEstimateForm(core::TableContext& context, core::OpenedTable<EshRecord>& estimates,
                     const std::string& priceFile, const std::vector<std::string>& tagged,
                     core::FormRequest request, bool viewOnly, QWidget* parent) {
    // When adding, the new header is stored before the form opens, so the form works on a stored
    // record and its lines have a stored DOCNO to belong to.
    const bool adding = request == core::FormRequest::Insert;
    if (adding) {
        EshRecord header;
        header.DATE = runtime::today();
        header.DOCTYPE = documents::kEstimateType;
        const std::int64_t number =
            documents::nextDocumentNumber(context, documents::kEstimateType);
        // A number of 0 means no next number could be given, and no header is added.
        if (number == 0) return false;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        if (!documents::addWithNextId(estimates, header)) return false;
    }
    // View-only applies only to an existing estimate; a new one is always editable.
    EstimateForm form(context, estimates, priceFile, tagged, viewOnly && !adding, parent);
    if (form.exec() == QDialog::Accepted) return true;
    // A cancelled new estimate is deleted again through the table's current record, which must
    // still be the header added above.
    if (adding) core::deleteRecord(context, estimates);
    return false;
}

} // namespace documentsui
