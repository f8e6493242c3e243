#include "documents/ui/estimate_form.h"

#include "documents/document_contacts.h"
#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "documents/estimate_lines.h"
#include "documents/ui/document_line_list.h"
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

#include <QCalendarWidget>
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

// A date picked from a calendar; nullopt when closed.
std::optional<runtime::DayNumber> pickDate(runtime::DayNumber start, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Select a Date");
    auto* calendar = new QCalendarWidget;
    const auto date = QDate::fromString(text(runtime::formatDate(start)), "dd/MM/yyyy");
    if (date.isValid()) calendar->setSelectedDate(date);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return runtime::parseDate(calendar->selectedDate().toString("dd/MM/yyyy").toStdString());
}

class EstimateForm : public coreui::FormDialog<EshRecord> {
public:
    EstimateForm(core::TableContext& context, core::OpenedTable<EshRecord>& estimates,
                 std::string priceFile, std::vector<std::string> tagged, bool viewOnly,
                 QWidget* parent)
        : FormDialog(context, estimates, core::FormRequest::Change, "UpdateEstimates", parent),
          m_context(context), m_priceFile(std::move(priceFile)), m_tagged(std::move(tagged)),
          m_lineList(context, "ESL_FILE", {"Code", "Description", "Qty", "Price", "Disc", "Total"}),
          m_customers(context, documents::DocumentContacts::Customers), m_viewOnly(viewOnly) {
        setWindowTitle("Update Estimate Record");
        auto* layout = new QVBoxLayout(this);
        if (viewOnly) layout->addWidget(new QLabel("View ONLY mode"));
        layout->addLayout(headerFields());
        layout->addWidget(lineList(), 1);
        layout->addLayout(lineButtons());
        layout->addLayout(totals());
        layout->addWidget(okCancelButtons());
        setMinimumSize(720, 560);
        restorePlace();
        showRecord();
        refreshLines();
    }

protected:
    void showRecord() override {
        const EshRecord& e = form().record();
        m_docType->setText(text(e.DOCTYPE));
        m_number->setText(QString::number(e.DOCNO.toScaled(0)));
        m_date->setText(text(runtime::formatDate(e.DATE)));
        m_customer->setText(text(e.CUSTID));
        showCustomer();
        m_description->setText(text(e.DESC));
        m_orderNo->setText(text(e.ORDERNO));
        for (QLineEdit* entry : {m_date, m_customer, m_description, m_orderNo})
            entry->setReadOnly(m_viewOnly);
        for (QPushButton* button : m_editButtons)
            button->setVisible(!m_viewOnly);
        m_importTagged->setVisible(!m_viewOnly && !m_tagged.empty());
    }
    bool takeRecord() override {
        EshRecord& e = form().record();
        const auto date = runtime::parseDate(m_date->text().trimmed().toStdString());
        if (!date) {
            runtime::showMessage({"Estimate", "Type the date as dd/mm/yyyy.", runtime::Ok,
                                  runtime::Ok, runtime::Icon::Warning});
            m_date->setFocus();
            return false;
        }
        e.DATE = *date;
        e.CUSTID = m_customer->text().trimmed().toStdString();
        e.DESC = m_description->text().toStdString();
        e.ORDERNO = m_orderNo->text().toStdString();
        return true;
    }
    QWidget* firstField() override { return m_customer; }

private:
    QGridLayout* headerFields() {
        auto* grid = new QGridLayout;
        m_docType = new QLabel;
        m_number = new QLabel;
        m_number->setObjectName("number");
        m_date = coreui::textEntry("date", 10);
        m_customer = coreui::textEntry("customer", 10);
        m_customerName = new QLabel;
        m_customerName->setObjectName("customerName");
        m_description = coreui::textEntry("description", 40);
        m_orderNo = coreui::textEntry("orderNo", 20);
        auto* dateButton = coreui::dialogButton("Date >", "chooseDate");
        auto* customerButton = coreui::dialogButton("Customer >", "chooseCustomer");
        m_editButtons = {dateButton, customerButton};
        connect(dateButton, &QPushButton::clicked, this, [this] {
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

    void takeCustomer() {
        const std::string code = m_customer->text().trimmed().toStdString();
        if (!code.empty() && !m_customers.find(code).found) return pickCustomer();
        showCustomer();
    }

    void pickCustomer() {
        if (m_choosing || m_viewOnly) return;
        m_choosing = true;
        const auto chosen = coreui::ProcedureRegistry::instance().lookup(
            m_customers.fromLinkedProgram() ? "SelectKRVCustomer" : "SelectNAM_FILE", this,
            m_customerName->text());
        m_choosing = false;
        if (chosen && !chosen->isEmpty()) m_customer->setText(chosen->at(0));
        showCustomer();
    }

    QTableWidget* lineList() {
        QTableWidget* list = m_lineList.widget();
        connect(list, &QTableWidget::cellDoubleClicked, this, [this] { editLine(); });
        return list;
    }

    QHBoxLayout* lineButtons() {
        auto* row = new QHBoxLayout;
        const auto add = [&](const char* caption, const char* name, auto action) {
            auto* button = coreui::dialogButton(caption, name);
            connect(button, &QPushButton::clicked, this, action);
            row->addWidget(button);
            m_editButtons.push_back(button);
            return button;
        };
        auto* textButton = add("&Text-F2", "text", [this] { addLine(documents::kTextLine); });
        auto* partsButton = add("&Parts-F3", "parts", [this] { addLine(documents::kPartsLine); });
        connect(new QShortcut(Qt::Key_F2, this), &QShortcut::activated, textButton,
                &QPushButton::click);
        connect(new QShortcut(Qt::Key_F3, this), &QShortcut::activated, partsButton,
                &QPushButton::click);
        add("&Edit", "edit", [this] { editLine(); });
        add("&Delete", "deleteLine", [this] { deleteLine(); });
        m_importTagged = add("Import  &Taged", "importTagged", [this] { importTagged(); });
        add("&Finalize", "finalise", [this] { finalise(); });
        auto* print = coreui::dialogButton("&Print", "print");
        connect(print, &QPushButton::clicked, this, [this] {
            coreui::ProcedureRegistry::instance().run(
                "PrintEstimate", this, QString::number(form().record().DOCNO.toScaled(0)));
        });
        row->addWidget(print);
        return row;
    }

    QHBoxLayout* totals() {
        auto* row = new QHBoxLayout;
        m_subTotal = new QLabel;
        m_tax = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("estimateTotal");
        row->addWidget(new QLabel("Sub Total (ex GST)"));
        row->addWidget(m_subTotal);
        row->addWidget(new QLabel("GST Total"));
        row->addWidget(m_tax);
        row->addWidget(new QLabel("Total (Inc GST) "));
        row->addWidget(m_total);
        return row;
    }

    void refreshLines() {
        EshRecord& e = form().record();
        m_lineList.reload(e.DOCNO, [](const LineRecord& line) {
            const bool textLine = line.TYPE == documents::kTextLine;
            return QStringList{text(textLine ? line.DETAILS : line.CODE),
                               text(line.DESC),
                               textLine ? QString() : QString::number(line.QTY),
                               textLine ? QString() : money(line.UNIT),
                               textLine ? QString() : money(line.DISC),
                               money(line.TOTAL)};
        });
        // The stored header followed its lines: its totals join the user's entries.
        form().followStored(documents::takeEstimateTotals);
        m_subTotal->setText(money(e.DOCTOTAL - e.TOTAL_TAX));
        m_tax->setText(money(e.TOTAL_TAX));
        m_total->setText(money(e.DOCTOTAL));
    }

    void addLine(std::int32_t type) {
        if (m_lineList.add(form().record().DOCNO, type)) runLineForm(true);
    }

    void editLine() {
        if (!m_viewOnly && m_lineList.highlighted()) runLineForm(false);
    }

    void runLineForm(bool adding) {
        takeRecord();
        auto& lines = m_lineList.lines();
        const bool saved =
            runEstimateLineForm(m_context, lines, form().record(), m_priceFile, adding, this);
        if (!saved && adding) lines.erase();
        refreshLines();
    }

    void deleteLine() {
        m_lineList.deleteHighlighted();
        refreshLines();
    }

    void importTagged() {
        int added = 0;
        const store::Status status = documents::importTaggedEstimateLines(
            m_context, form().record(), m_priceFile, m_tagged, added);
        if (!status)
            core::standardMessage(
                31, {core::tableLabel(m_lineList.lines().name()), core::errorItem(status)});
        refreshLines();
    }

    void finalise() {
        if (!takeRecord()) return;
        form().record().STATUS = 1;
        form().record().TRANSMITTED = 0;
        if (saveRecord()) showRecord();
    }

    core::TableContext& m_context;
    std::string m_priceFile;
    std::vector<std::string> m_tagged;
    DocumentLineList m_lineList;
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
    std::vector<QPushButton*> m_editButtons;
    QPushButton* m_importTagged = nullptr;
    QLabel* m_subTotal = nullptr;
    QLabel* m_tax = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace

bool runEstimateForm(core::TableContext& context, core::OpenedTable<EshRecord>& estimates,
                     const std::string& priceFile, const std::vector<std::string>& tagged,
                     core::FormRequest request, bool viewOnly, QWidget* parent) {
    const bool adding = request == core::FormRequest::Insert;
    if (adding) {
        EshRecord header;
        header.DATE = runtime::today();
        header.DOCTYPE = documents::kEstimateType;
        const std::int64_t number =
            documents::nextDocumentNumber(context, documents::kEstimateType);
        if (number == 0) return false;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        if (!documents::addWithNextId(estimates, header)) return false;
    }
    EstimateForm form(context, estimates, priceFile, tagged, viewOnly && !adding, parent);
    if (form.exec() == QDialog::Accepted) return true;
    if (adding) core::deleteRecord(context, estimates);
    return false;
}

} // namespace documentsui
