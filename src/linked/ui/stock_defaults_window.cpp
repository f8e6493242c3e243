/*
 * Edits the stock export defaults in m_settings: the preferred supplier, price group, group,
 * sub-group, three GL ledger accounts and overwrite flags. The constructor loads the code choices
 * from the linked files first, builds every section from those choices and m_settings, then hides
 * sections according to the mode. Each check box is kept in m_flags with a pointer to its flag in
 * m_settings.overwrite. shownSettings reads all controls into one settings value. accept passes
 * that value through checkExportSettings and stores it only when the check finds no problem.
 * reject asks first and, on "Yes", goes through accept instead.
 */
#include "linked/ui/stock_defaults_window.h"

#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/standard_message.h"
#include "runtime/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace linkedui {
namespace {

// Serves both as the object name and as the section for stored window geometry.
const QString kProcedure = QStringLiteral("StockDefaults");

// A row of the form: the list and the description of its code beside it.
QWidget* withDescription(QComboBox* list, const std::vector<linked::CodeChoice>& choices) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* description = new QLabel;
    description->setObjectName(list->objectName() + "Description");
    // choices is captured by reference; callers pass vectors of m_choices, which live as long as
    // the window that owns the list. A code that isn't among the choices shows a blank
    // description.
    const auto describe = [description, &choices](const QString& code) {
        const linked::CodeChoice* choice = linked::findChoice(choices, code.toStdString());
        description->setText(choice ? QString::fromStdString(choice->description) : QString());
    };
    // editTextChanged fires both for typing and for picking from the list. The label is the
    // receiver, so the connection ends with the label.
    QObject::connect(list, &QComboBox::editTextChanged, description, describe);
    // Describes the code already set in the list, since that setEditText ran before this
    // connection existed.
    describe(list->currentText());
    layout->addWidget(list);
    layout->addWidget(description, 1);
    return row;
}

} // namespace

StockDefaultsWindow::StockDefaultsWindow(linked::DefaultsMode mode, const linked::ActiveLink& link,
                                         const linked::ExportSettings& defaults, QWidget* parent)
    : QDialog(parent), m_mode(mode), m_files(link.files), m_settings(defaults) {
    setObjectName(kProcedure);
    setWindowTitle(QString::fromStdString(link.definition.PROG_NAME) + " Stock Defaults");
    // Must run before the sections are built, because codeList and withDescription read m_choices.
    // After a failed load, the dialog is still built with whatever was loaded.
    m_loaded = loadChoices();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(supplierRow());
    layout->addWidget(groupsBox());
    layout->addWidget(ledgersBox());
    layout->addWidget(dataSettings());
    layout->addWidget(priceSettings());
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole)->setObjectName("ok");
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &StockDefaultsWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &StockDefaultsWindow::reject);
    layout->addWidget(buttons);
    // Runs after all sections exist, because it hides them through their members.
    applyMode();
    coreui::WindowGeometry::restore(this, kProcedure);
}

StockDefaultsWindow::~StockDefaultsWindow() {
    coreui::WindowGeometry::store(this, kProcedure);
}

bool StockDefaultsWindow::loadChoices() {
    // loadExportChoices sets this to the file that failed, so the message can name its path.
    linked::LinkedFile failed{};
    const store::Status status = linked::loadExportChoices(m_files, m_choices, failed);
    if (!status) core::standardMessage(35, {core::errorItem(status), m_files.path(failed)});
    return status.ok();
}

QWidget* StockDefaultsWindow::supplierRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_supplier = coreui::textEntry("supplier", 6);
    m_supplier->setText(QString::fromStdString(m_settings.preferredSupplier));
    m_supplierName = new QLabel(
        QString::fromStdString(linked::creditorName(m_files, m_settings.preferredSupplier)));
    m_supplierName->setObjectName("supplierName");
    m_supplierName->setMinimumWidth(260);
    auto* choose = new QPushButton("...");
    choose->setObjectName("chooseSupplier");
    // Not an auto-default button, so pressing Enter in the dialog doesn't open the selection.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this] { chooseSupplier(); });
    // editingFinished fires on Enter or when focus leaves, so a typed code is checked before
    // moving on.
    connect(m_supplier, &QLineEdit::editingFinished, this, [this] { lookUpSupplier(); });
    layout->addWidget(new QLabel("Pref. Supplier"));
    layout->addWidget(m_supplier);
    layout->addWidget(choose);
    layout->addWidget(m_supplierName, 1);
    return row;
}

// A code that is typed is looked up; a code the creditors lack opens the selection.
void StockDefaultsWindow::lookUpSupplier() {
    const std::string code = m_supplier->text().trimmed().toStdString();
    const std::string name = linked::creditorName(m_files, code);
    // A blank code clears the name and a known code shows its name. Only a non-blank code with no
    // name, such as an unknown "ACME", opens the selection.
    if (code.empty() || !name.empty()) {
        m_supplierName->setText(QString::fromStdString(name));
        return;
    }
    chooseSupplier();
}

void StockDefaultsWindow::chooseSupplier() {
    // Goes through the registry to "SelectKRVSupplier", whose row starts with the code and then
    // the name.
    const auto chosen = coreui::ProcedureRegistry::instance().lookup("SelectKRVSupplier", this);
    // A cancelled lookup, or a row with fewer than two columns, keeps the typed code and puts the
    // focus back on it.
    if (!chosen || chosen->size() < 2) {
        m_supplier->setFocus();
        return;
    }
    m_supplier->setText(chosen->at(0));
    m_supplierName->setText(chosen->at(1));
}

QComboBox* StockDefaultsWindow::codeList(const QString& name,
                                         const std::vector<linked::CodeChoice>& choices,
                                         const std::string& current, bool blank) {
    auto* list = new QComboBox;
    list->setObjectName(name);
    // Editable with NoInsert, so a code that isn't in the list can be typed but is never added to
    // the items.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumWidth(110);
    // A blank first item lets the code be cleared from the list.
    if (blank) list->addItem("");
    for (const auto& choice : choices)
        list->addItem(QString::fromStdString(choice.code),
                      QString::fromStdString(choice.description));
    // The current code is shown even when it isn't among the choices.
    list->setEditText(QString::fromStdString(current));
    return list;
}

QGroupBox* StockDefaultsWindow::groupsBox() {
    m_groupsBox = new QGroupBox;
    m_groupsBox->setFlat(true);
    auto* form = new QFormLayout(m_groupsBox);
    m_priceGroup = codeList("priceGroup", m_choices.priceGroups, m_settings.priceGroup, true);
    m_group = codeList("group", m_choices.groups, m_settings.stockGroup, true);
    m_subGroup = codeList("subGroup", m_choices.subGroups, m_settings.subGroup, true);
    form->addRow("Price Group", withDescription(m_priceGroup, m_choices.priceGroups));
    form->addRow("Group", withDescription(m_group, m_choices.groups));
    form->addRow("Sub Group", withDescription(m_subGroup, m_choices.subGroups));
    // Choosing a group or sub-group brings its ledger accounts.
    connect(m_group, &QComboBox::activated, this,
            [this] { takeLedgersOf(m_choices.groups, m_group->currentText()); });
    connect(m_subGroup, &QComboBox::activated, this,
            [this] { takeLedgersOf(m_choices.subGroups, m_subGroup->currentText()); });
    return m_groupsBox;
}

QGroupBox* StockDefaultsWindow::ledgersBox() {
    m_ledgersBox = new QGroupBox("GL Codes");
    auto* form = new QFormLayout(m_ledgersBox);
    // names, captions and current share the index order asset, revenue, expense with
    // m_choices.ledgers and m_ledgerLists; control() relies on that order for indices 0 to 2.
    const char* names[] = {"asset", "revenue", "expense"};
    const char* captions[] = {"Asset", "Revenue", "Expense"};
    const std::int32_t current[] = {m_settings.assetLedger, m_settings.revenueLedger,
                                    m_settings.expenseLedger};
    for (std::size_t i = 0; i < m_ledgerLists.size(); ++i) {
        const auto& choices = m_choices.ledgers[i];
        // The account is shown as decimal text with no blank item, so an account of 0 appears as
        // "0".
        m_ledgerLists[i] = codeList(names[i], choices, std::to_string(current[i]), false);
        form->addRow(captions[i], withDescription(m_ledgerLists[i], choices));
    }
    return m_ledgersBox;
}

void StockDefaultsWindow::takeLedgersOf(const std::vector<linked::CodeChoice>& choices,
                                        const QString& code) {
    const linked::CodeChoice* choice = linked::findChoice(choices, code.toStdString());
    // A code that isn't among the choices leaves the ledger lists as they are.
    if (!choice) return;
    const auto ledgers = linked::ledgersOf(*choice);
    for (std::size_t i = 0; i < m_ledgerLists.size(); ++i)
        m_ledgerLists[i]->setEditText(QString::number(ledgers[i]));
}

QGroupBox* StockDefaultsWindow::dataSettings() {
    m_dataSettings = new QGroupBox("Data Setting");
    auto* grid = new QGridLayout(m_dataSettings);
    linked::OverwriteFlags& flags = m_settings.overwrite;
    // Each entry holds the object name, the caption and a pointer to the flag in
    // m_settings.overwrite that the box mirrors.
    const std::tuple<const char*, const char*, bool*> boxes[] = {
        {"owriteDesc", "Overwrite Desc", &flags.desc},
        {"owritePrefSupp", "Owrite Pref Supp", &flags.prefSupp},
        {"owriteGroup", "Overwrite Group", &flags.group},
        {"owriteSubGroup", "Overwrite SubGroup", &flags.subGroup},
        {"owriteBarcode", "Overwrite Bar Code", &flags.barcode}};
    int i = 0;
    for (const auto& [name, caption, flag] : boxes) {
        auto* box = coreui::checkBox(name, caption);
        box->setChecked(*flag);
        // Three boxes per row: entries 0 to 2 fill row 0 and entries 3 and 4 fill row 1.
        grid->addWidget(box, i / 3, i % 3);
        ++i;
        m_flags.emplace_back(box, flag);
    }
    return m_dataSettings;
}

QGroupBox* StockDefaultsWindow::priceSettings() {
    m_priceSettings = new QGroupBox("Price Settings");
    auto* grid = new QGridLayout(m_priceSettings);
    linked::OverwriteFlags& flags = m_settings.overwrite;
    std::vector<std::tuple<QString, QString, bool*>> boxes;
    // One box per sell price, named from 1 (owriteSell1, owriteSell2, ...). The list and cost
    // boxes follow in the same three-per-row grid.
    for (std::size_t i = 0; i < flags.sell.size(); ++i)
        boxes.emplace_back(QString("owriteSell%1").arg(i + 1),
                           QString("Overwrite Sell %1").arg(i + 1), &flags.sell[i]);
    boxes.emplace_back("owriteList", "Overwite List Price", &flags.list);
    boxes.emplace_back("owriteCost", "Overwrite cost", &flags.cost);
    int i = 0;
    for (const auto& [name, caption, flag] : boxes) {
        auto* box = coreui::checkBox(name, caption);
        box->setChecked(*flag);
        grid->addWidget(box, i / 3, i % 3);
        ++i;
        m_flags.emplace_back(box, flag);
    }
    return m_priceSettings;
}

void StockDefaultsWindow::applyMode() {
    // PriceUpdate hides the groups and ledgers. CatalogueExport hides the ledgers, both flag
    // sections and the sub-group row. Any other mode shows everything.
    const bool update = m_mode == linked::DefaultsMode::PriceUpdate;
    const bool catalogue = m_mode == linked::DefaultsMode::CatalogueExport;
    m_groupsBox->setVisible(!update);
    m_ledgersBox->setVisible(!update && !catalogue);
    m_dataSettings->setVisible(!catalogue);
    m_priceSettings->setVisible(!catalogue);
    // Row 2 is Sub Group, the third row added in groupsBox.
    if (catalogue) static_cast<QFormLayout*>(m_groupsBox->layout())->setRowVisible(2, false);
}

// Maps the field named by a failed check to its control, so accept can focus it; a value outside
// the switch falls back to the supplier.
QWidget* StockDefaultsWindow::control(linked::DefaultsField field) const {
    switch (field) {
    case linked::DefaultsField::Supplier:
        return m_supplier;
    case linked::DefaultsField::PriceGroup:
        return m_priceGroup;
    case linked::DefaultsField::StockGroup:
        return m_group;
    case linked::DefaultsField::SubGroup:
        return m_subGroup;
    case linked::DefaultsField::AssetLedger:
        return m_ledgerLists[0];
    case linked::DefaultsField::RevenueLedger:
        return m_ledgerLists[1];
    case linked::DefaultsField::ExpenseLedger:
        return m_ledgerLists[2];
    }
    return m_supplier;
}

// The settings as the controls show them; nullopt (with the focus on it) when a ledger
// list holds no account number. A blank ledger list keeps its account.
std::optional<linked::ExportSettings> StockDefaultsWindow::shownSettings() {
    // Starts from m_settings so that settings without a control carry over unchanged.
    linked::ExportSettings shown = m_settings;
    shown.preferredSupplier = m_supplier->text().toStdString();
    shown.priceGroup = m_priceGroup->currentText().toStdString();
    shown.stockGroup = m_group->currentText().toStdString();
    shown.subGroup = m_subGroup->currentText().toStdString();
    std::int32_t* accounts[] = {&shown.assetLedger, &shown.revenueLedger, &shown.expenseLedger};
    for (std::size_t i = 0; i < m_ledgerLists.size(); ++i) {
        // For example, "4100" sets the account to 4100, a blank entry keeps the old account, and
        // "41a" stops here.
        const QString typed = m_ledgerLists[i]->currentText().trimmed();
        bool number = false;
        const int account = typed.toInt(&number);
        if (number) *accounts[i] = account;
        if (!typed.isEmpty() && !number) {
            m_ledgerLists[i]->setFocus();
            m_ledgerLists[i]->lineEdit()->selectAll();
            return std::nullopt;
        }
    }
    // Box states are written through m_flags into m_settings.overwrite itself and then copied into
    // shown. This happens only after every ledger entry has parsed.
    for (const auto& [box, flag] : m_flags)
        *flag = box->isChecked();
    shown.overwrite = m_settings.overwrite;
    return shown;
}

// Accepts only what the one check of export defaults accepts; otherwise says why and
// puts the focus where the fault is.
void StockDefaultsWindow::accept() {
    auto shown = shownSettings();
    if (!shown) return;
    // A problem carries the message text and the field to focus.
    if (const auto problem = linked::checkExportSettings(m_files, m_choices, m_mode, *shown)) {
        runtime::showMessage({windowTitle().toStdString(), problem->text, runtime::Ok, runtime::Ok,
                              runtime::Icon::Warning});
        QWidget* wrong = control(problem->field);
        wrong->setFocus();
        // For a code list, the text is selected so that typing replaces it.
        if (auto* list = qobject_cast<QComboBox*>(wrong)) list->lineEdit()->selectAll();
        return;
    }
    // m_settings changes only after the check passes.
    m_settings = *shown;
    QDialog::accept();
}

void StockDefaultsWindow::reject() {
    // "Yes" goes through accept, so the check still applies and a failure keeps the dialog open.
    // "No" clears the group and sub-group and closes the dialog as rejected.
    const runtime::Button answer =
        runtime::showMessage({"WARNING", "No Group Selected - Continue", runtime::Yes | runtime::No,
                              runtime::No, runtime::Icon::Warning});
    if (answer == runtime::Yes) return accept();
    m_settings.stockGroup.clear();
    m_settings.subGroup.clear();
    QDialog::reject();
}

} // namespace linkedui
