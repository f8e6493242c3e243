/*
 * Provides the record forms opened from the contact browses. Name-and-address records and customer
 * records share one AddressForm template. An AddressTexts tells it which procedure and titles to
 * use and which extra fields go above and below the common address block. Post codes get the small
 * PostCodeForm instead. In an address form, finishing the city or pressing "City >" looks the city
 * up in the post-code table and fills city, state and post code from the match. runAddressForm
 * stores a new record before its form opens and erases it on cancel, so the form itself always
 * changes a record that already exists.
 */
#include "documents/ui/contact_forms.h"

#include "documents/contact_lookups.h"
#include "documents/document_numbers.h"
#include "documents/ui/contact_windows.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

namespace documentsui {
namespace {

using documents::CusRecord;
using documents::NamRecord;
using documents::PcdRecord;

// label is the row caption, name the entry's object name, width the value passed to textEntry, and
// member the record string the entry is bound to.
template <class T> struct TextField {
    const char* label;
    const char* name;
    int width;
    std::string T::*member;
};

// What a name-and-address form shows besides the common fields.
template <class T> struct AddressTexts {
    QString procedure, addingTitle, changingTitle;
    std::vector<TextField<T>> before; // fields above the address (customer: name)
    std::vector<TextField<T>> after;  // below the post code
};

// A form for a name and address with a post-code lookup on its city.
template <class T> class AddressForm : public coreui::FormDialog<T> {
    using Base = coreui::FormDialog<T>;

public:
    // The request is always Change, even when adding, because runAddressForm has already stored
    // the new record and the form edits that stored record.
    AddressForm(core::TableContext& context, core::OpenedTable<T>& table, bool adding,
                AddressTexts<T> texts, QWidget* parent)
        : Base(context, table, core::FormRequest::Change, texts.procedure, parent),
          m_context(context), m_texts(std::move(texts)) {
        this->setWindowTitle(adding ? m_texts.addingTitle : m_texts.changingTitle);
        auto* tabs = new QTabWidget;
        tabs->addTab(generalTab(), "General");
        tabs->addTab(notesTab(), "Notes");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addWidget(this->okCancelButtons());
        this->restorePlace();
        this->showRecord();
    }

protected:
    void showRecord() override {
        const T& record = this->form().record();
        // The identifier is shown as a label and never taken back, so it cannot be edited here.
        m_id->setText(QString::number(record.ID));
        for (const auto& [entry, member] : m_entries)
            entry->setText(QString::fromStdString(record.*member));
        m_notes->setPlainText(QString::fromStdString(record.NOTES));
    }
    bool takeRecord() override {
        T& record = this->form().record();
        // Text is copied untrimmed, unlike in PostCodeForm, and this takeRecord never refuses.
        for (const auto& [entry, member] : m_entries)
            record.*member = entry->text().toStdString();
        record.NOTES = m_notes->toPlainText().toStdString();
        return true;
    }
    // m_entries is filled in layout order, so this is the first "before" field, or the first
    // address line when there is none.
    QWidget* firstField() override { return m_entries.front().first; }

private:
    QLineEdit* add(QFormLayout* form, const TextField<T>& field) {
        auto* entry = coreui::textEntry(field.name, field.width);
        m_entries.emplace_back(entry, field.member);
        form->addRow(field.label, entry);
        return entry;
    }

    QWidget* generalTab() {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        m_id = new QLabel;
        m_id->setObjectName("id");
        m_id->setToolTip("Unique Id");
        form->addRow("Id:", m_id);
        // Fields go in this order: the before fields, two address lines, city, state, post code,
        // then the after fields. This order also fixes the order of m_entries.
        for (const auto& field : m_texts.before)
            add(form, field);
        add(form, {"Address:", "add1", 30, &T::ADD1});
        add(form, {"", "add2", 35, &T::ADD2});
        form->addRow("City", cityRow());
        m_state = add(form, {"State", "state", 4, &T::STATE});
        m_postCode = add(form, {"Post Code", "postCode", 4, &T::POSTCODE});
        for (const auto& field : m_texts.after)
            add(form, field);
        return page;
    }

    QWidget* cityRow() {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        m_city = coreui::textEntry("city", 20);
        // The city entry is registered here rather than through add, because it shares a row with
        // its button.
        m_entries.emplace_back(m_city, &T::CITY);
        auto* choose = new QPushButton("City >");
        choose->setObjectName("chooseCity");
        // Without this, pressing Enter in a field could trigger the city button as the dialog's
        // default.
        choose->setAutoDefault(false);
        QObject::connect(choose, &QPushButton::clicked, this, [this] { choosePostCode(); });
        // editingFinished also fires when focus leaves the entry, including when the post-code
        // browse opens over it.
        QObject::connect(m_city, &QLineEdit::editingFinished, this, [this] { lookUpCity(); });
        layout->addWidget(m_city, 1);
        layout->addWidget(choose);
        return row;
    }

    QWidget* notesTab() {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        m_notes = new QPlainTextEdit;
        m_notes->setObjectName("notes");
        layout->addWidget(new QLabel("Notes:"));
        layout->addWidget(m_notes);
        return page;
    }

    // A typed city is looked up with the form's state; when that finds nothing the
    // post-code list opens at the city.
    void lookUpCity() {
        const std::string city = m_city->text().trimmed().toStdString();
        // m_lookingUp stops the second lookup that the browse's own focus change would start while
        // the browse is open. An empty city does nothing.
        if (city.empty() || m_lookingUp) return;
        // Example: if city "PERTH" with state "WA" finds a post code, all three fields are filled
        // from it; with no match, the browse opens positioned at "PERTH".
        if (const auto found =
                documents::findPostCode(m_context, city, m_state->text().trimmed().toStdString()))
            return fill(*found);
        choosePostCode();
    }

    void choosePostCode() {
        m_lookingUp = true;
        // The guard is held only while the modal browse runs.
        const auto chosen = documentsui::choosePostCode(this, m_city->text().trimmed());
        m_lookingUp = false;
        // When the browse is cancelled, focus returns to the city so it can be corrected.
        if (chosen)
            fill(*chosen);
        else
            m_city->setFocus();
    }

    // All three fields are overwritten from the chosen row, including any state the user had
    // typed.
    void fill(const PcdRecord& code) {
        m_city->setText(QString::fromStdString(code.CITY));
        m_state->setText(QString::fromStdString(code.STATE));
        m_postCode->setText(QString::fromStdString(code.PCODE));
    }

    core::TableContext& m_context;
    AddressTexts<T> m_texts;
    QLabel* m_id = nullptr;
    QLineEdit* m_city = nullptr;
    QLineEdit* m_state = nullptr;
    QLineEdit* m_postCode = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    std::vector<std::pair<QLineEdit*, std::string T::*>> m_entries;
    bool m_lookingUp = false;
};

// A new record is numbered and stored before the form opens; cancelled, it goes again.
template <class T>
bool runAddressForm(core::TableContext& context, core::OpenedTable<T>& table,
                    core::FormRequest request, AddressTexts<T> texts, QWidget* parent) {
    const bool adding = request == core::FormRequest::Insert;
    // A failed add returns false without showing the form.
    if (adding && !documents::addWithNextId(table, T{})) return false;
    AddressForm<T> form(context, table, adding, std::move(texts), parent);
    if (form.exec() == QDialog::Accepted) return true;
    // Only an added record is erased on cancel.
    if (adding) table.erase();
    return false;
}

class PostCodeForm : public coreui::FormDialog<PcdRecord> {
public:
    // Unlike the address forms, the request is passed through unchanged, so both the title and the
    // dialog follow it.
    PostCodeForm(core::TableContext& context, core::OpenedTable<PcdRecord>& table,
                 core::FormRequest request, QWidget* parent)
        : FormDialog(context, table, request, "UpdatePCD_File", parent) {
        setWindowTitle(request == core::FormRequest::Insert ? "Adding a Post Codes Record"
                                                            : "Changing a Post Codes Record");
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        m_city = coreui::textEntry("city", 20);
        m_state = coreui::textEntry("state", 4);
        m_code = coreui::textEntry("pcode", 4);
        form->addRow("City:", m_city);
        form->addRow("State:", m_state);
        form->addRow("Pcode:", m_code);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        m_city->setText(QString::fromStdString(form().record().CITY));
        m_state->setText(QString::fromStdString(form().record().STATE));
        m_code->setText(QString::fromStdString(form().record().PCODE));
    }
    bool takeRecord() override {
        // City and state are stored in upper case, and all three values are trimmed. The braces
        // build a whole new record in declaration order, so they must match the order of its first
        // three members, and any further members are reset.
        form().record() = {m_city->text().trimmed().toUpper().toStdString(),
                           m_state->text().trimmed().toUpper().toStdString(),
                           m_code->text().trimmed().toStdString()};
        return true;
    }
    QWidget* firstField() override { return m_city; }

private:
    QLineEdit* m_city;
    QLineEdit* m_state;
    QLineEdit* m_code;
};

} // namespace

bool runContactForm(core::TableContext& context, core::OpenedTable<NamRecord>& table,
                    core::FormRequest request, QWidget* parent) {
    // The name goes above the address; account number, phone, fax and other go below the post
    // code.
    return runAddressForm<NamRecord>(context, table, request,
                                     {"UpdateNAM_FILE",
                                      "Adding a Name & Address Record",
                                      "Update Name and Address",
                                      {{"Name:", "name", 35, &NamRecord::NAME}},
                                      {{"Acc No", "accNo", 15, &NamRecord::ACCNO},
                                       {"Phone:", "phone", 15, &NamRecord::PHONE},
                                       {"Fax:", "fax", 15, &NamRecord::FAX},
                                       {"Other:", "other", 15, &NamRecord::OTHER}}},
                                     parent);
}

bool runContactForm(core::TableContext& context, core::OpenedTable<CusRecord>& table,
                    core::FormRequest request, QWidget* parent) {
    // Same layout as the name form, with a contact person in place of the account number.
    return runAddressForm<CusRecord>(context, table, request,
                                     {"UpdateCUS_FILE",
                                      "Adding a Customer Record",
                                      "Changing a Customer Record",
                                      {{"Name:", "name", 35, &CusRecord::NAME}},
                                      {{"Contact:", "contact", 20, &CusRecord::CONTACT},
                                       {"Phone:", "phone", 15, &CusRecord::PHONE},
                                       {"Fax:", "fax", 15, &CusRecord::FAX},
                                       {"Other:", "other", 15, &CusRecord::OTHER}}},
                                     parent);
}

bool runContactForm(core::TableContext& context, core::OpenedTable<PcdRecord>& table,
                    core::FormRequest request, QWidget* parent) {
    // Post codes are not stored before the form opens, so nothing is erased on cancel.
    return PostCodeForm(context, table, request, parent).exec() == QDialog::Accepted;
}

} // namespace documentsui
