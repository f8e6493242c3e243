/*
 * Edits one EDI supplier record: the supplier, the folder, name and extension of its order file,
 * the order format and an optional record terminator. It also browses those records by supplier
 * name and city under "BrowseEDI_File". The supplier can be typed as a code or a name, or chosen
 * from a selection window; a chosen supplier fills blank settings through `applyEdiDefaults`. On
 * OK the entries go into the record, then supplier, path and name are required, and a missing
 * folder may be created. `m_choosing` keeps a second selection window from opening while one is
 * already open.
 */
#include "documents/ui/edi_windows.h"

#include "documents/contact_lookups.h"
#include "documents/document_contacts.h"
#include "documents/edi_suppliers.h"
#include "documents/ui/supplier_choice.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::EdiRecord;

// "Update Records...": where a supplier's order files go and in which format.
class EdiForm : public coreui::FormDialog<EdiRecord> {
public:
    EdiForm(core::TableContext& context, core::OpenedTable<EdiRecord>& table,
            core::FormRequest request, QWidget* parent)
        : FormDialog(context, table, request, "UpdateEDI_File", parent), m_suppliers(context) {
        setWindowTitle("Update Records...");
        auto* form = new QFormLayout;
        // Wide enough for a supplier's name, which is looked up.
        m_supplier = coreui::textEntry("supplier", 35);
        m_supplierName = new QLabel;
        auto* choose = new QPushButton("Supplier >");
        choose->setObjectName("chooseSupplier");
        choose->setAutoDefault(false);
        // The button and the end of typing in the supplier entry lead to the same choice, guarded
        // by m_choosing.
        connect(choose, &QPushButton::clicked, this, [this] { chooseSupplier(); });
        connect(m_supplier, &QLineEdit::editingFinished, this, [this] { takeSupplier(); });
        auto* supplierRow = new QHBoxLayout;
        supplierRow->addWidget(m_supplier);
        supplierRow->addWidget(m_supplierName, 1);
        supplierRow->addWidget(choose);
        form->addRow("Supplier", supplierRow);
        m_path = coreui::textEntry("path", 50);
        form->addRow("Order File Path", m_path);
        m_name = coreui::textEntry("name", 8);
        m_extension = coreui::textEntry("extension", 3);
        auto* nameRow = new QHBoxLayout;
        nameRow->addWidget(m_name);
        nameRow->addWidget(new QLabel("."));
        nameRow->addWidget(m_extension);
        form->addRow("Order File Name", nameRow);
        m_format = new QComboBox;
        m_format->setObjectName("format");
        // Only these three formats can be picked, so a stored format that is not among them cannot
        // be shown as current.
        m_format->addItems({"OPEA", "STIHL", "BOSCH"});
        form->addRow("Order Format", m_format);
        m_terminator = coreui::textEntry("terminator", 7);
        form->addRow("Record Terminator:", m_terminator);
        form->addRow("", new QLabel("(Optional)"));
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        // The saved window place is restored before the fields are filled from the record.
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const EdiRecord& edi = form().record();
        m_supplier->setText(QString::fromStdString(edi.ID));
        m_supplierName->setText(QString::fromStdString(m_suppliers.find(edi.ID).name));
        m_path->setText(QString::fromStdString(edi.PATH));
        m_name->setText(QString::fromStdString(edi.NAME));
        m_extension->setText(QString::fromStdString(edi.EXTN));
        // A record with no format yet shows "OPEA", the first choice.
        m_format->setCurrentText(edi.ORDERFORMAT.empty() ? "OPEA"
                                                         : QString::fromStdString(edi.ORDERFORMAT));
        // The terminator is stored in one form and edited as codes; takeFields converts it back
        // with terminatorFromCodes.
        m_terminator->setText(QString::fromStdString(documents::terminatorCodes(edi.TERMINATOR)));
    }
    bool takeRecord() override {
        // The entries reach the record before any check, so they are kept even when a check below
        // fails. The checks run in order and stop at the first failure, so at most one message
        // appears.
        takeFields();
        return coreui::requireEntry(m_supplier, "Please Select the Supplier") &&
               coreui::requireEntry(m_path, "Please Enter the Order File Path") &&
               coreui::requireEntry(m_name, "Please Enter the Order File Name") &&
               folderReady(form().record().PATH);
    }
    QWidget* firstField() override { return m_supplier; }

private:
    // The entries into the record, unchecked.
    void takeFields() {
        EdiRecord& edi = form().record();
        edi.ID = m_supplier->text().trimmed().toStdString();
        edi.PATH = m_path->text().trimmed().toStdString();
        edi.NAME = m_name->text().trimmed().toStdString();
        // The separator is always set to "." whatever was stored.
        edi.DOT = ".";
        edi.EXTN = m_extension->text().trimmed().toStdString();
        edi.ORDERFORMAT = m_format->currentText().toStdString();
        edi.TERMINATOR = documents::terminatorFromCodes(m_terminator->text().toStdString());
    }

    // A supplier typed by code is taken; a name is looked up by name, and the
    // selection opens at it when no supplier has that name.
    void takeSupplier() {
        const std::string typed = m_supplier->text().trimmed().toStdString();
        // Nothing happens while a selection window is open, when the entry is empty, or when it
        // still holds the record's supplier. This stops editingFinished from starting a second
        // lookup.
        if (m_choosing || typed.empty() || typed == form().record().ID) return;
        // An exact code wins over a name that happens to match.
        if (const auto& known = m_suppliers.find(typed); known.found)
            return takeChosen(typed, known.name);
        if (const auto code = m_suppliers.codeByName(typed))
            return takeChosen(*code, m_suppliers.find(*code).name);
        // With neither code nor name known, the selection window opens at the typed text.
        chooseSupplier(QString::fromStdString(typed));
    }

    // "Supplier >": the name-and-address list, or KORVO's creditors when linked to it.
    void chooseSupplier(const QString& start = {}) {
        if (m_choosing) return;
        m_choosing = true;
        const auto chosen = chooseDocumentContact(this, m_suppliers.fromLinkedProgram(), start);
        m_choosing = false;
        // The chosen row's first two values are the supplier code and its name.
        if (chosen) return takeChosen(chosen->at(0).toStdString(), chosen->at(1).toStdString());
        // After a cancelled choice the entry goes back to the record's supplier, so typed text
        // that matched nothing is dropped.
        m_supplier->setText(QString::fromStdString(form().record().ID));
        m_supplier->setFocus();
    }

    // A chosen supplier fills the settings still blank with its defaults.
    void takeChosen(const std::string& code, const std::string& name) {
        // The other entries are taken first so that redrawing with display() keeps the user's
        // edits. The defaults then see which settings are really blank.
        takeFields();
        EdiRecord& edi = form().record();
        edi.ID = code;
        documents::applyEdiDefaults(edi, name, QDir::homePath().toStdString());
        display();
    }

    // A folder that is not there is made after asking.
    bool folderReady(const std::string& path) {
        // An empty path passes here; takeRecord has already required one.
        if (path.empty() || QDir(QString::fromStdString(path)).exists()) return true;
        const runtime::Button answer = runtime::showMessage(
            {"FOLDER ERROR", path + " Does Not exist\nCreate it Now ? ", runtime::Yes | runtime::No,
             runtime::Yes, runtime::Icon::Question});
        if (answer == runtime::Yes && QDir().mkpath(QString::fromStdString(path))) return true;
        m_path->setFocus();
        // Yes with a folder made returns true. Yes with mkpath failing returns false and keeps the
        // dialog open. No returns true, so the record is saved although its folder is missing.
        // Focus returns to the path entry in both of the last two cases.
        return answer != runtime::Yes;
    }

    documents::DocumentContacts m_suppliers;
    bool m_choosing = false; // a selection window is open
    QLineEdit* m_supplier;
    QLabel* m_supplierName;
    QLineEdit* m_path;
    QLineEdit* m_name;
    QLineEdit* m_extension;
    QComboBox* m_format;
    QLineEdit* m_terminator;
};

// The table context, the EDI table and the supplier lookups live only while the browse is open.
// The columns hold `suppliers` by reference and look each supplier up again for every row shown.
void browseEdiSuppliers(QWidget* parent) {
    core::TableContext context;
    core::OpenedTable<EdiRecord> table(context, core::systemTableName("EDI_FILE"),
                                       documents::ediLayout());
    // The suppliers as orders name them: KORVO's creditors when linked to it.
    documents::DocumentContacts suppliers(context);
    std::vector<coreui::BrowseColumn<EdiRecord>> columns = {
        {"Supplier",
         [&suppliers](const EdiRecord& e) {
             return QString::fromStdString(suppliers.find(e.ID).name);
         },
         "@s40"},
        {"Address",
         [&suppliers](const EdiRecord& e) {
             return QString::fromStdString(suppliers.find(e.ID).city);
         },
         "@s20"}};
    auto form = [&context, &table](core::FormRequest request, QWidget* owner) {
        // The browse treats an accepted dialog as a change made to the table.
        return EdiForm(context, table, request, owner).exec() == QDialog::Accepted;
    };
    // Records are browsed in K_ID order, and the form opens for whatever request the browse
    // passes.
    coreui::RecordBrowse<EdiRecord>(
        context, table,
        {"BrowseEDI_File", "Browse EDI Suppliers", "", "K_ID", std::move(columns), form}, parent)
        .exec();
}

} // namespace

void registerEdiWindows() {
    // The text argument the registry passes is not used.
    coreui::ProcedureRegistry::instance().add(
        "BrowseEDI_File", [](QWidget* parent, const QString&) { browseEdiSuppliers(parent); });
}

} // namespace documentsui
