/*
 * Provides the two manufacturer browses that are opened through the procedure registry. OEM_FILE
 * links a manufacturer code to a supplier and a price file, and PSM_FILE lists PartSmart's
 * manufacturer codes and names. Each browse opens its own table context, and the row forms it
 * starts edit that same opened table, so a form's record is the table's current record. As a code
 * or name is typed, the OEM form looks it up in PSM_FILE or the supplier lists and opens a chooser
 * when nothing matches. registerManufacturerWindows must run first, and it also sets the labels
 * the OEM form shows.
 */
#include "catlink/ui/manufacturer_windows.h"

#include "catlink/manufacturer_tables.h"
#include "documents/contact_lookups.h"
#include "documents/document_numbers.h"
#include "documents/document_tables.h"
#include "forms/ui/file_dialogs.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "linked/export_settings.h"
#include "linked/linked_file_set.h"
#include "linked/linked_stock.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace catlinkui {
namespace {

using catlink::OemRecord;
using catlink::PsmRecord;
using coreui::textColumn;

// Set only by registerManufacturerWindows and Pricedex labels until then. OemForm reads it when it
// is built, so a change affects only forms opened afterwards.
FormLabels g_labels = FormLabels::Pricedex;

// Names are sought on this many characters, as the name keys of both lists hold them.
constexpr std::size_t kNameSearch = 35;
// KORVO creditor names are compared on their first 10 characters with case ignored, so "Smith
// Brothers Ltd" matches a creditor stored as "SMITH BROT".
constexpr std::size_t kCreditorNameSearch = 10;
// PSM_FILE codes are 3 characters, and a longer OEM code is looked up on its first three, so
// "FRD12" finds manufacturer "FRD".
constexpr std::size_t kPsmCodeWidth = 3;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Declared ahead because OemForm's chooser opens this browse before its definition below.
std::optional<PsmRecord> browseManufacturers(QWidget* parent, bool selecting, const QString& at);

// The PartSmart manufacturer with `code`; nullopt when there is none.
std::optional<PsmRecord> findManufacturer(const std::string& code) {
    core::TableContext context;
    core::OpenedTable<PsmRecord> psm(context, core::systemTableName("PSM_FILE"),
                                     catlink::psmLayout());
    psm.record.CODE = code.substr(0, kPsmCodeWidth);
    // An empty code is never sought, and a failed keyed get yields nullopt rather than the record
    // buffer.
    if (psm.record.CODE.empty() || !psm.get(psm.key("K_CODE"))) return std::nullopt;
    return psm.record;
}

// The supplier called `name`: {id, name}, from KORVO's creditors when linked to KORVO.
std::optional<std::pair<std::string, std::string>> findSupplierByName(const std::string& name) {
    // With a KORVO link, all creditors are read in name order and scanned for the first name that
    // matches. A failed read gives nullopt, and NAM_FILE is not consulted.
    if (const auto link = linked::activeKorvoLink()) {
        std::vector<linked::CreditorRow> rows;
        if (!linked::contacts(link->files, linked::LinkedFile::ACR, linked::CreditorOrder::Name,
                              rows))
            return std::nullopt;
        // Both sides are cut to 10 characters and upper-cased through Qt, so the comparison
        // ignores case and anything past the tenth character.
        const std::string wanted =
            QString::fromStdString(name.substr(0, kCreditorNameSearch)).toUpper().toStdString();
        for (const auto& row : rows)
            if (QString::fromStdString(row.name.substr(0, kCreditorNameSearch)).toUpper() ==
                QString::fromStdString(wanted))
                return std::make_pair(row.code, row.name);
        return std::nullopt;
    }
    core::TableContext context;
    core::OpenedTable<documents::NamRecord> names(context, core::systemTableName("NAM_FILE"),
                                                  documents::namLayout());
    // Without KORVO, NAM_FILE is read through its name key on the first 35 characters. The numeric
    // id is turned into text so the pair has the same form as the KORVO one.
    names.record.NAME = name.substr(0, kNameSearch);
    if (!names.get(names.key("K_NAME"))) return std::nullopt;
    return std::make_pair(std::to_string(names.record.ID), names.record.NAME);
}

bool linkedToKorvo() {
    return linked::activeKorvoLink().has_value();
}

// "Update Manufacturers ": a manufacturer code tied to a price file and a supplier.
class OemForm : public coreui::FormDialog<OemRecord> {
public:
    // The form edits the table's current record. For an add, runOemForm has already inserted that
    // record, which is why the request is always Change and `adding` only picks the status text.
    OemForm(core::TableContext& context, core::OpenedTable<OemRecord>& table, bool adding,
            QWidget* parent)
        : FormDialog(context, table, core::FormRequest::Change, "UpdateOEMNames", parent) {
        // With catlink's own labels, the three chooser buttons show "..." and the rows carry the
        // long captions; otherwise the buttons carry the captions.
        const bool own = g_labels == FormLabels::Catlink;
        setWindowTitle("Update Manufacturers ");
        m_status = new QLabel(adding ? "Record will be Added" : "Record will be Changed");
        m_supplierId = new QLabel;
        m_supplierId->setObjectName("supplierId");
        m_code = coreui::textEntry("code", 5);
        m_code->setToolTip("OEM Code as published bny Parts Smart");
        m_psmName = new QLabel;
        m_psmName->setObjectName("psmName");
        m_name = coreui::textEntry("name", 40);
        m_name->setToolTip("EOM Company Name");
        m_dbName = coreui::textEntry("dbName", catlink::kPriceFilePathWidth);
        m_dbName->setToolTip("DataBase Name linked to this  OEM");
        auto* codeButton =
            coreui::dialogButton(own ? "..." : "Manufacturer Code >", "chooseManufacturer");
        auto* nameButton = coreui::dialogButton(own ? "..." : "Supplier Name >", "chooseSupplier");
        auto* fileButton =
            coreui::dialogButton(own ? "..." : "Price File Name >", "choosePriceFile");
        connect(codeButton, &QPushButton::clicked, this, [this] { pickManufacturer(); });
        connect(nameButton, &QPushButton::clicked, this, [this] { pickSupplier(); });
        connect(fileButton, &QPushButton::clicked, this, [this] { pickPriceFile(); });
        connect(m_code, &QLineEdit::editingFinished, this, [this] { takeCode(); });
        connect(m_name, &QLineEdit::editingFinished, this, [this] { takeName(); });
        auto* form = new QFormLayout;
        form->addRow(m_status);
        form->addRow("", m_supplierId);
        form->addRow(own ? "Equipment Manufacturer Code" : "Equipment ",
                     row({m_code, m_psmName, codeButton}));
        form->addRow(own ? "Supplier Name:" : "(For Orders)", row({m_name, nameButton}));
        form->addRow("Price File Name:", row({m_dbName, fileButton}));
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        setMinimumWidth(640);
        restorePlace();
        showRecord();
    }

protected:
    // The PartSmart name beside the code is looked up afresh on each call, so it shows empty when
    // the stored code matches no PSM_FILE record.
    void showRecord() override {
        const OemRecord& oem = form().record();
        m_supplierId->setText(text(oem.SUPPID));
        m_code->setText(text(oem.CODE));
        const auto psm = findManufacturer(oem.CODE);
        m_psmName->setText(psm ? text(psm->NAME) : QString());
        m_name->setText(text(oem.NAME));
        m_dbName->setText(text(oem.DB_NAME));
    }
    // SUPPID is not read back from a field: only pickSupplier sets it, directly on the record.
    bool takeRecord() override {
        OemRecord& oem = form().record();
        oem.CODE = m_code->text().trimmed().toStdString();
        oem.NAME = m_name->text().trimmed().toStdString();
        oem.DB_NAME = m_dbName->text().trimmed().toStdString();
        return true;
    }
    QWidget* firstField() override { return m_code; }

private:
    static QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
        auto* layout = new QHBoxLayout;
        for (QWidget* widget : widgets)
            layout->addWidget(widget);
        return layout;
    }

    // A code whose first 3 characters name no PartSmart manufacturer opens the list.
    void takeCode() {
        const std::string code = m_code->text().trimmed().toStdString();
        // An empty field is left as it is, without opening the list.
        if (code.empty()) return;
        if (const auto psm = findManufacturer(code)) {
            m_psmName->setText(text(psm->NAME));
            return;
        }
        pickManufacturer();
    }

    void pickManufacturer() {
        // editingFinished fires again when the modal browse takes focus from the line edit. This
        // flag stops that second call from opening a nested chooser, and pickSupplier shares it.
        if (m_choosing) return;
        m_choosing = true;
        // The browse starts at the first three typed characters. A cancelled choice returns focus
        // to the code field and keeps its text.
        const auto chosen = browseManufacturers(this, true, m_code->text().left(kPsmCodeWidth));
        m_choosing = false;
        if (!chosen) return m_code->setFocus();
        m_code->setText(text(chosen->CODE));
        m_psmName->setText(text(chosen->NAME));
    }

    // A name that is not a supplier's opens the supplier list; a found one keeps the id.
    void takeName() {
        const std::string name = m_name->text().trimmed().toStdString();
        if (name.empty()) return;
        // A match only puts the stored spelling in the field; the record's SUPPID and the id label
        // are left unchanged.
        if (const auto found = findSupplierByName(name)) {
            m_name->setText(text(found->second));
            return;
        }
        pickSupplier();
    }

    void pickSupplier() {
        if (m_choosing) return;
        m_choosing = true;
        // The lookup procedure is chosen by whether a KORVO link is active at that moment. Its
        // answer is read as {id, name}, and a shorter answer is ignored.
        const auto chosen = coreui::ProcedureRegistry::instance().lookup(
            linkedToKorvo() ? "SelectKRVSupplier" : "SelectNAM_FILE", this, m_name->text());
        m_choosing = false;
        if (!chosen || chosen->size() < 2) return;
        form().record().SUPPID = chosen->at(0).toStdString();
        m_supplierId->setText(chosen->at(0));
        m_name->setText(chosen->at(1));
    }

    void pickPriceFile() {
        const QString chosen =
            coreui::chooseFileToOpen(this,
                                     {"PriceFile", "Choose a File", m_dbName->text(),
                                      QString::fromStdString(core::dataPath())},
                                     "Price files (*.TPS *.tps);;All Files (*)");
        if (chosen.isEmpty()) return;
        // The path must fit DB_NAME's width. A longer one brings a warning and leaves the field
        // unchanged, so a cut path is never stored.
        if (chosen.size() > catlink::kPriceFilePathWidth) {
            runtime::showMessage({"Price File Name",
                                  "The path of " + chosen.toStdString() + " is longer than " +
                                      std::to_string(catlink::kPriceFilePathWidth) +
                                      " characters: move the price file to a shorter path.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            return;
        }
        m_dbName->setText(chosen);
    }

    // True while a supplier or manufacturer chooser is open.
    bool m_choosing = false;
    QLabel* m_status;
    QLabel* m_supplierId;
    QLineEdit* m_code;
    QLabel* m_psmName;
    QLineEdit* m_name;
    QLineEdit* m_dbName;
};

// "Update Manufactuer Records...".
class PsmForm : public coreui::FormDialog<PsmRecord> {
public:
    // Unlike OemForm, the request from the browse is passed on unchanged, and it also picks the
    // status line.
    PsmForm(core::TableContext& context, core::OpenedTable<PsmRecord>& table,
            core::FormRequest request, QWidget* parent)
        : FormDialog(context, table, request, "UpdatePSM_File", parent) {
        setWindowTitle("Update Manufactuer Records...");
        m_code = coreui::textEntry("code", 3);
        m_code->setToolTip("Main code");
        m_name = coreui::textEntry("name", 40);
        auto* form = new QFormLayout;
        form->addRow(new QLabel(request == core::FormRequest::Insert
                                    ? "Manufacturer Record will be Added"
                                    : "Manufacturer Record will be Changed"));
        form->addRow("Manufacturer  Code:", m_code);
        form->addRow("Name", m_name);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        m_code->setText(text(form().record().CODE));
        m_name->setText(text(form().record().NAME));
    }
    bool takeRecord() override {
        form().record().CODE = m_code->text().trimmed().toStdString();
        form().record().NAME = m_name->text().trimmed().toStdString();
        return true;
    }
    QWidget* firstField() override { return m_code; }

private:
    QLineEdit* m_code;
    QLineEdit* m_name;
};

// Each call opens its own context and PSM_FILE table, shared by the browse and the PsmForm it
// starts. runFrom gets `selecting` and the start text `at`, and its optional record is returned as
// is.
std::optional<PsmRecord> browseManufacturers(QWidget* parent, bool selecting, const QString& at) {
    core::TableContext context;
    core::OpenedTable<PsmRecord> table(context, core::systemTableName("PSM_FILE"),
                                       catlink::psmLayout());
    coreui::BrowseSetup<PsmRecord> setup{
        "BrowsePSM_File",
        "Browse Manufacturers",
        "Code Order",
        "K_CODE",
        {textColumn("Code", &PsmRecord::CODE, "@s3"),
         textColumn("Maunfacturer", &PsmRecord::NAME, "@s40")},
        [&context, &table](core::FormRequest request, QWidget* owner) {
            return PsmForm(context, table, request, owner).exec() == QDialog::Accepted;
        }};
    setup.locator = true;
    // Name Order, on key K_NAME, is offered beside the code order.
    setup.moreOrders = {{"Name Order", "K_NAME"}};
    setup.orderColumns = {0, 1};
    return coreui::RecordBrowse<PsmRecord>(context, table, std::move(setup), parent)
        .runFrom(selecting, at);
}

bool runOemForm(core::TableContext& context, core::OpenedTable<OemRecord>& table,
                core::FormRequest request, QWidget* parent) {
    const bool adding = request == core::FormRequest::Insert;
    // An add first stores a blank record under the next id, so the form edits a real row. If
    // storing fails, no form opens.
    if (adding && !documents::addWithNextId(table, OemRecord{})) return false;
    if (OemForm(context, table, adding, parent).exec() == QDialog::Accepted) return true;
    // A cancelled add erases that blank row again, so cancelling leaves no empty link behind.
    if (adding) table.erase();
    return false;
}

// Unlike browseManufacturers, this browse never selects and returns nothing; rows are added and
// changed through runOemForm.
void browseOemNames(QWidget* parent) {
    core::TableContext context;
    core::OpenedTable<OemRecord> table(context, core::systemTableName("OEM_FILE"),
                                       catlink::oemLayout());
    coreui::BrowseSetup<OemRecord> setup{
        "BrowseOEMNames",
        "Browse Links for Manufactures ",
        "Code Order",
        "K_CODE",
        {textColumn(" Code:", &OemRecord::CODE, "@s5"),
         textColumn("Manufacturer", &OemRecord::NAME, "@s40"),
         textColumn("Price File", &OemRecord::DB_NAME, "@s55")},
        [&context, &table](core::FormRequest request, QWidget* owner) {
            return runOemForm(context, table, request, owner);
        }};
    setup.moreOrders = {{"Name Order", "K_NAME"}};
    coreui::RecordBrowse<OemRecord> browse(context, table, std::move(setup), parent);
    browse.exec();
}

} // namespace

// The labels are stored before the procedures are added, so every OEM form opened from these
// entries uses them. SelectPSM_File answers {code, name}, or nullopt when nothing is chosen.
void registerManufacturerWindows(FormLabels labels) {
    g_labels = labels;
    auto& registry = coreui::ProcedureRegistry::instance();
    registry.add("BrowseOEMNames", [](QWidget* parent, const QString&) { browseOemNames(parent); });
    registry.add("BrowsePSM_File",
                 [](QWidget* parent, const QString&) { browseManufacturers(parent, false, {}); });
    registry.addLookup("SelectPSM_File",
                       [](QWidget* parent, const QString& at) -> std::optional<QStringList> {
                           const auto chosen = browseManufacturers(parent, true, at);
                           if (!chosen) return std::nullopt;
                           return QStringList{text(chosen->CODE), text(chosen->NAME)};
                       });
}

} // namespace catlinkui
