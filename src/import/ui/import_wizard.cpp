/*
 * Runs a four-tab import wizard over an ImportMap shared with the caller: source options,
 * duplicate handling, drag-and-drop mapping of source fields onto numbered destinations, and price
 * settings. Stored options are read from IMPEX.INI for the wizard kind before the tabs are built,
 * since the step builders take their initial states from them. Preview and Start Import both check
 * the mapping and options, open the source through the setup and run the engine under a progress
 * window; an accepted preview hands on to the import. Every way out passes through done, which
 * writes options, working tables and geometry back.
 */
#include "import/ui/import_wizard.h"

#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/window_geometry.h"
#include "import/engine/impex_options.h"
#include "import/engine/import_run.h"
#include "import/engine/import_summary.h"
#include "import/engine/saved_maps.h"
#include "import/engine/work_tables.h"
#include "import/ui/import_preview_window.h"
#include "import/ui/import_progress.h"
#include "import/ui/mapping_lists.h"
#include "import/ui/saved_map_browse.h"
#include "import/ui/source_page.h"
#include "import/ui/text_prompt.h"
#include "pricefile/app_paths.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace importui {

namespace {

// The same picture formats the proposed tax rate and parses the entered one.
constexpr const char* kTaxRatePicture = "@n10.2";

// The file name is appended directly to workingDir, with no separator added.
QString impexIni() {
    return QString::fromStdString(core::appPaths().workingDir) + "IMPEX.INI";
}

// A Yes/No pair; returns the Yes button.
QRadioButton* yesNo(QFormLayout* form, const QString& question, const QString& name, bool yes) {
    // Both buttons join a QButtonGroup owned by the row widget, so exactly one of the pair is
    // checked and `yes` picks which starts checked. Only the Yes button is named and returned, its
    // checked state being the answer.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* yesButton = new QRadioButton("Yes");
    yesButton->setObjectName(name);
    auto* noButton = new QRadioButton("No");
    auto* group = new QButtonGroup(row);
    group->addButton(yesButton);
    group->addButton(noButton);
    (yes ? yesButton : noButton)->setChecked(true);
    layout->addWidget(yesButton);
    layout->addWidget(noButton);
    layout->addStretch();
    form->addRow(question, row);
    return yesButton;
}

QCheckBox* box(const QString& name, const QString& caption, bool on = false) {
    auto* check = new QCheckBox(caption);
    check->setObjectName(name);
    check->setChecked(on);
    return check;
}

QLabel* stepTitle(const QString& text) {
    auto* title = new QLabel(text);
    title->setStyleSheet("font-weight: bold; font-size: 12pt");
    return title;
}

} // namespace

// Widget pointers set by the step builders, plus the options loaded from IMPEX.INI; handlers read
// them later, so each stays null until its step has been built.
struct ImportWizard::Controls {
    QTabWidget* tabs = nullptr;
    QPushButton* next = nullptr;
    QPushButton* previous = nullptr;
    // Step 1
    QCheckBox* oem = nullptr;
    QCheckBox* noImpliedDecimals = nullptr;
    QSpinBox* maxRecords = nullptr;
    QComboBox* dateFormat = nullptr;
    // Step 2
    QCheckBox* checkDuplicates = nullptr;
    // Indexes 0 to 2 match "Add", "Replace" and "Ignore"; stored.duplicateAction holds the 1-based
    // number of the checked one.
    std::array<QRadioButton*, 3> duplicateAction{};
    QCheckBox* storeDuplicates = nullptr;
    QLineEdit* duplicatesFile = nullptr;
    // Step 3
    SourceList* sources = nullptr;
    DestinationList* destinations = nullptr;
    // Step 4
    QRadioButton* costIncludesTax = nullptr;
    QLineEdit* taxRate = nullptr;
    QRadioButton* stripZeros = nullptr;
    QRadioButton* removeSpaces = nullptr;
    QRadioButton* overwriteDescriptions = nullptr;
    QCheckBox* groupToMarkup = nullptr;
    QCheckBox* groupToDiscount = nullptr;
    QCheckBox* keepUnmapped = nullptr;
    import::ImpexOptions stored;
};

ImportWizard::ImportWizard(WizardSetup setup, import::ImportMap& map, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_map(map),
      m_controls(std::make_unique<Controls>()) {
    setObjectName("ImportWizard");
    setWindowTitle(m_setup.title);
    // Read before any step is built, because sourceOptionsStep and duplicatesStep take their
    // initial states from c.stored, and the source page restores its own part first.
    m_controls->stored = import::readImpexOptions(impexIni().toStdString(), wizardKind());
    if (m_setup.page) m_setup.page->restore(m_controls->stored);
    auto& c = *m_controls;
    c.tabs = new QTabWidget;
    c.tabs->setObjectName("steps");
    c.tabs->addTab(sourceOptionsStep(), "Step 1: Source File Options");
    c.tabs->addTab(duplicatesStep(), "Step 2: Duplicate Checking");
    c.tabs->addTab(mappingStep(), "Step 3: Map Source Fields");
    c.tabs->addTab(priceStep(), "Step 4: Price Settings");
    auto* buttons = new QHBoxLayout;
    c.previous = new QPushButton("Previous");
    c.previous->setObjectName("previous");
    c.next = new QPushButton("&Next");
    c.next->setObjectName("next");
    auto* preview = new QPushButton("Pre&view");
    preview->setObjectName("preview");
    preview->setToolTip("What the import would do, before anything is written");
    auto* start = new QPushButton("&Start Import");
    start->setObjectName("startImport");
    auto* cancel = new QPushButton("&Cancel");
    cancel->setObjectName("cancel");
    cancel->setToolTip("Abort the import process");
    // No button is auto-default, so pressing Enter in a field such as the tax rate does not fire
    // whichever button last had focus.
    for (auto* button : {c.previous, c.next, preview, start, cancel})
        button->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, &ImportWizard::showPreview);
    connect(c.previous, &QPushButton::clicked, this, [this] { move(-1); });
    connect(c.next, &QPushButton::clicked, this, [this] { move(1); });
    connect(start, &QPushButton::clicked, this, &ImportWizard::startImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(c.previous);
    buttons->addWidget(c.next);
    buttons->addStretch();
    buttons->addWidget(preview);
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(c.tabs);
    layout->addLayout(buttons);
    resize(760, 560);
    coreui::WindowGeometry::restore(this, "ImportWizard");
    // Runs after mappingStep has created the destination list, so all kDestinationCount rows
    // appear even before anything is mapped.
    showDestinations();
    // A zero step leaves the tab where it is and only brings the Previous and Next states and
    // tooltip in line with the first tab.
    move(0);
}

ImportWizard::~ImportWizard() = default;

auto ImportWizard::wizardKind() const -> import::Wizard {
    // Any map type other than "CSV" or "EXCEL" counts as flat, both when reading the stored
    // options and when writing them back.
    if (m_setup.mapType == "CSV") return import::Wizard::Csv;
    if (m_setup.mapType == "EXCEL") return import::Wizard::Excel;
    return import::Wizard::Flat;
}

QString ImportWizard::sourceFile() const {
    // With a source page the name is read from it as the user edits it; otherwise the file fixed
    // in the setup is used.
    return m_setup.page ? m_setup.page->file() : m_setup.sourceFile;
}

QTableWidget* ImportWizard::sourceList() const {
    return m_controls->sources;
}
DestinationList* ImportWizard::destinationList() const {
    return m_controls->destinations;
}

QWidget* ImportWizard::sourceOptionsStep() {
    auto& c = *m_controls;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(stepTitle("Source File Options"));
    if (m_setup.page) form->addRow(m_setup.page);
    // Only OEM conversion and date format start from the stored options; the implied-decimals box
    // always starts checked and the record limit at zero.
    c.oem = box("oemToAnsi", "Convert OEM to ANSI characters", c.stored.oemToAnsi);
    c.noImpliedDecimals =
        box("noImpliedDecimals", " DO NOT Assume Prices have 2  Decimal Places", true);
    c.maxRecords = new QSpinBox;
    c.maxRecords->setObjectName("maxRecords");
    // Zero means no limit, as the label below says; any value up to 99999999 is passed on as
    // options.maxRecords.
    c.maxRecords->setRange(0, 99999999);
    c.dateFormat = new QComboBox;
    c.dateFormat->setObjectName("dateFormat");
    for (const auto& format : import::dateFormats())
        c.dateFormat->addItem(QString::fromStdString(format));
    // When the stored format is not among import::dateFormats, the combo keeps its first entry.
    c.dateFormat->setCurrentText(QString::fromStdString(c.stored.dateFormat));
    form->addRow(c.oem);
    form->addRow(c.noImpliedDecimals);
    form->addRow("Maximum records to import:", c.maxRecords);
    form->addRow(new QLabel("(Leave zero to import all records)"));
    form->addRow("Date Format", c.dateFormat);
    return page;
}

QWidget* ImportWizard::duplicatesStep() {
    auto& c = *m_controls;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(stepTitle("Duplicate Checking"));
    c.checkDuplicates =
        box("checkDuplicates", "Check for duplicate records", c.stored.checkDuplicates);
    form->addRow(c.checkDuplicates);
    auto* settings = new QWidget;
    auto* inner = new QFormLayout(settings);
    inner->addRow(new QLabel("Fields to use: NONE"));
    auto* group = new QGroupBox("If a duplicate is found:");
    auto* actions = new QVBoxLayout(group);
    const char* texts[] = {"Add duplicate to the file", "Replace existing record", "Ignore it"};
    for (int i = 0; i < 3; ++i) {
        c.duplicateAction[static_cast<std::size_t>(i)] = new QRadioButton(texts[i]);
        actions->addWidget(c.duplicateAction[static_cast<std::size_t>(i)]);
    }
    // stored.duplicateAction is 1-based, so a stored 2 checks "Replace existing record" at index
    // 1.
    c.duplicateAction[static_cast<std::size_t>(c.stored.duplicateAction - 1)]->setChecked(true);
    inner->addRow(group);
    c.storeDuplicates =
        box("storeDuplicates", "Store duplicates in a text file", c.stored.storeDuplicates);
    c.duplicatesFile = new QLineEdit(QString::fromStdString(c.stored.duplicatesFile));
    inner->addRow(c.storeDuplicates);
    inner->addRow("Filename:", c.duplicatesFile);
    form->addRow(settings);
    form->addRow(new QLabel("Parts whose code is already in the price file are always updated."));
    // The settings follow the check box now and on every toggle; their values are still read and
    // stored in done while disabled.
    settings->setEnabled(c.checkDuplicates->isChecked());
    connect(c.checkDuplicates, &QCheckBox::toggled, settings, &QWidget::setEnabled);
    return page;
}

QWidget* ImportWizard::mappingStep() {
    auto& c = *m_controls;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(stepTitle("Map Source Fields"));
    layout->addWidget(new QLabel("Click on a field in the left list and \"drag\" it across to the "
                                 "matching field in the right list."));
    layout->addWidget(new QLabel("(Right click to allocate an Override Value - Double click to "
                                 "\"unlink\")"));
    auto* lists = new QHBoxLayout;
    c.sources = new SourceList;
    c.destinations = new DestinationList;
    // The custom policy lets the right-click handler below open the override prompt instead of a
    // menu.
    c.destinations->setContextMenuPolicy(Qt::CustomContextMenu);
    lists->addWidget(c.sources, 2);
    lists->addWidget(c.destinations, 3);
    layout->addLayout(lists);
    // Table rows count from 0 while destination numbers start at 1, hence row + 1; a true result
    // from map is signalled with a beep, and the list is redrawn either way.
    c.destinations->onDrop = [this](int source, int row) {
        if (m_map.map(source, row + 1)) QApplication::beep();
        showDestinations();
    };
    // A double click on any cell of a row removes the link for that destination number.
    connect(c.destinations, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        m_map.unlink(row + 1);
        showDestinations();
    });
    connect(c.destinations, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // rowAt gives -1 below the last row, and that click is ignored.
        const int row = m_controls->destinations->rowAt(at.y());
        if (row >= 0) editOverride(row);
    });
    auto* buttons = new QHBoxLayout;
    auto* byName = new QPushButton("&Map by Name");
    byName->setObjectName("mapByName");
    byName->setToolTip("Match up (\"map\") like-named fields");
    auto* save = new QPushButton("S&ave");
    save->setObjectName("saveMap");
    save->setToolTip("Save this Map Structure");
    auto* retrieve = new QPushButton("&Retrieve");
    retrieve->setObjectName("retrieveMap");
    connect(byName, &QPushButton::clicked, this, [this] {
        m_map.mapByName();
        showDestinations();
    });
    connect(save, &QPushButton::clicked, this, &ImportWizard::saveMap);
    connect(retrieve, &QPushButton::clicked, this, &ImportWizard::retrieveMap);
    for (auto* button : {byName, save, retrieve}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Record stepping reads through the source page, so First and Next exist only when the setup
    // supplies one.
    if (m_setup.page) {
        auto* first = new QPushButton("&First");
        first->setObjectName("firstRecord");
        first->setToolTip("Read in First Record from import file - for test purposes");
        auto* next = new QPushButton("Ne&xt");
        next->setObjectName("nextRecord");
        next->setToolTip("Read next record");
        connect(first, &QPushButton::clicked, this, [this] { showRecord(0); });
        connect(next, &QPushButton::clicked, this, [this, first] {
            // While m_record is negative no record has been read, so Next beeps and moves focus to
            // First instead.
            if (m_record < 0) {
                QApplication::beep();
                first->setFocus();
                return;
            }
            showRecord(m_record + 1);
        });
        // Inserted ahead of the map buttons: the hint at 0, First at 1, Next at 2, with Map by
        // Name, Save and Retrieve after them.
        buttons->insertWidget(0, new QLabel("1.  Press FIRST to read in 1st record"));
        int at = 1;
        for (auto* button : {first, next}) {
            button->setAutoDefault(false);
            buttons->insertWidget(at++, button);
        }
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // Fills the source list from whatever fields the map already holds when the page is built.
    showSources();
    return page;
}

void ImportWizard::showSources() {
    auto& c = *m_controls;
    // The highlighted row is reselected after the rebuild only while it is still within the new
    // row count.
    const int highlighted = c.sources->currentRow();
    c.sources->setRowCount(0);
    for (const auto& field : m_map.sources) {
        const int row = c.sources->rowCount();
        c.sources->insertRow(row);
        c.sources->setItem(row, 0, new QTableWidgetItem(QString::number(field.SEQ)));
        c.sources->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(field.DESC)));
    }
    c.sources->resizeColumnToContents(0);
    if (highlighted >= 0 && highlighted < c.sources->rowCount()) c.sources->selectRow(highlighted);
}

// "&First" and "&Next": the source fields of record `index`; past the end a beep.
void ImportWizard::showRecord(int index) {
    SourcePage& page = *m_setup.page;
    // Without a file name nothing is read; the user is sent back to step 1 with the file control
    // focused.
    if (page.file().isEmpty()) {
        QApplication::beep();
        m_controls->tabs->setCurrentIndex(0);
        page.fileControl()->setFocus();
        return;
    }
    std::vector<import::SourceField> fields;
    // A failed read, such as one past the last record, beeps and leaves m_record and the current
    // source fields as they were.
    if (!page.readRecord(index, fields)) {
        QApplication::beep();
        return;
    }
    m_record = index;
    // The record's fields replace the map's source fields, then both lists are redrawn so the
    // destination links show against the new fields.
    m_map.sources = std::move(fields);
    showSources();
    showDestinations();
    m_controls->sources->setFocus();
}

QWidget* ImportWizard::priceStep() {
    auto& c = *m_controls;
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->addRow(stepTitle("Price Settings"));
    c.costIncludesTax =
        yesNo(form, "If  Cost is Supplied, Does Cost Include Tax ?", "costIncludesTax", false);
    c.taxRate = new QLineEdit;
    c.taxRate->setObjectName("taxRate");
    form->addRow("Tax Rate", c.taxRate);
    // The tax rate row stays hidden until Cost Includes Tax is answered Yes.
    form->setRowVisible(c.taxRate, false);
    connect(c.costIncludesTax, &QRadioButton::toggled, this, [this, form](bool yes) {
        auto& controls = *m_controls;
        // A rate is proposed from the target price file only when the field is empty, so a typed
        // rate is kept; switching back to No hides the row without clearing it.
        if (yes && controls.taxRate->text().isEmpty())
            controls.taxRate->setText(coreui::pictureText(
                import::provideImportTaxRate(m_setup.priceFile.toStdString()), kTaxRatePicture));
        form->setRowVisible(controls.taxRate, yes);
    });
    c.stripZeros = yesNo(form, "Strip Leading Zero's From Part Codes ?", "stripZeros", false);
    c.removeSpaces = yesNo(form, "Remove Spaces in Part Codes ?", "removeSpaces", false);
    c.overwriteDescriptions =
        yesNo(form, "Overwrite Existing Descriptions  ?", "overwriteDescriptions", true);
    c.groupToMarkup = box("groupToMarkup", "Copy Group to Markup Code");
    c.groupToDiscount = box("groupToDiscount", "Copy Group to Discount Code");
    form->addRow(c.groupToMarkup);
    form->addRow(c.groupToDiscount);
    form->addRow(new QLabel("This WILL overwrite Markup and Discount Codes"));
    c.keepUnmapped = box("keepUnmapped", "Keep Existing Values of Fields Not Imported", true);
    form->addRow(c.keepUnmapped);
    return page;
}

void ImportWizard::showDestinations() {
    DestinationList* list = m_controls->destinations;
    // The row count is fixed at kDestinationCount and each destination is placed by its SEQ, so
    // SEQ 1 lands in row 0; a row whose SEQ no destination has keeps its earlier items.
    list->setRowCount(import::kDestinationCount);
    for (const auto& row : m_map.destinations) {
        const int r = row.SEQ - 1;
        list->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.DESC)));
        list->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.DESTFDESC)));
        list->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.OVERRIDE)));
        list->setItem(r, 3,
                      new QTableWidgetItem(row.DESTFSEQ ? QString::number(row.DESTFSEQ) : ""));
    }
}

void ImportWizard::move(int step) {
    auto& c = *m_controls;
    // Only Previous on the first tab gives a negative target; it leaves the wizard as GoBack when
    // the setup allows it, and otherwise does nothing.
    const int target = c.tabs->currentIndex() + step;
    if (target < 0) {
        if (!m_setup.canGoBack) return;
        m_end = WizardEnd::GoBack;
        return done(Rejected);
    }
    // Next on the last tab is clamped to it: with four tabs, index 3 plus 1 stays at 3.
    c.tabs->setCurrentIndex(std::min(target, c.tabs->count() - 1));
    // On the first tab Previous means leaving for the earlier stage, so there it is enabled only
    // when canGoBack is set.
    c.previous->setToolTip(c.tabs->currentIndex() == 0 ? "Go back to the previous stage" : "");
    c.previous->setEnabled(c.tabs->currentIndex() > 0 || m_setup.canGoBack);
    c.next->setEnabled(c.tabs->currentIndex() < c.tabs->count() - 1);
}

void ImportWizard::editOverride(int row) {
    // Table row 0 is destination number 1; the prompt opens with that destination's current
    // override text.
    const int number = row + 1;
    const auto text = askText(
        {"UpdOverride",
         "Enter the Override Text",
         {QString::fromStdString(import::destinationName(number)),
          "The text you enter here will be inserted into the above field for every record, "
          "regardless of what is in the incoming file. You can also insert text into fields which "
          "have not been matched against any incoming field.",
          "Date Fields: for ASCII files use the format as set up in the options window. For DBASE "
          "you must use YYYYMMDD"},
         "Override Text:",
         60},
        QString::fromStdString(m_map.destination(number).OVERRIDE), this);
    // A cancelled prompt changes nothing; an accepted empty answer is stored as an empty override.
    if (!text) return;
    m_map.setOverride(number, text->toStdString());
    showDestinations();
}

void ImportWizard::saveMap() {
    const auto description = askText(
        {"MapDescription", "Please Enter Structure Description", {}, "Structure Description:", 50},
        {}, this);
    // A cancelled or blank description saves nothing.
    if (!description || description->trimmed().isEmpty()) return;
    // Price and source paths are cut to their upper-cased file names, so "C:/data/abc.tps" becomes
    // "ABC.TPS", the same form retrieveMap selects by.
    const import::SavedMapHeader header{
        QFileInfo(m_setup.priceFile).fileName().toUpper().toStdString(),
        QFileInfo(sourceFile()).fileName().toUpper().toStdString(), m_setup.mapType.toStdString(),
        description->toStdString()};
    store::Status status;
    // A failure is reported only when saveImportMap returns 0 and the status tests false.
    if (import::saveImportMap(m_map, header, numberingRetry("ImpLayt", "map"), status) == 0 &&
        !status)
        reportSaveFailure("ImpLayt", status);
}

void ImportWizard::retrieveMap() {
    const int id = selectImportMap(QFileInfo(m_setup.priceFile).fileName().toUpper(), this);
    // An id of 0 means no saved layout was chosen.
    if (id == 0) return;
    // Called by loadImportMap with the number of each saved source field it cannot find in the
    // current source.
    const auto missing = [](int number) {
        runtime::showMessage({"Source File Field Not Found!",
                              "No. " + std::to_string(number) +
                                  ": While retrieving a saved layout an unsuccessful attempt\n"
                                  "to find this field No. in the Source File was made.",
                              runtime::Ok});
    };
    // The destinations are redrawn only when the load reports success.
    if (import::loadImportMap(id, m_map, missing)) showDestinations();
}

auto ImportWizard::chosenOptions() -> std::optional<import::ImportOptions> {
    const auto& c = *m_controls;
    import::ImportOptions options;
    // The tax rate is parsed only when cost includes tax; on a bad value the price tab comes
    // forward with the rate focused and no options are returned.
    if (c.costIncludesTax->isChecked() &&
        !coreui::takeNumber(c.taxRate, {"Tax Rate", kTaxRatePicture, 0.0}, options.taxRate)) {
        c.tabs->setCurrentWidget(c.taxRate->parentWidget());
        c.taxRate->setFocus();
        return std::nullopt;
    }
    options.oemToAnsi = c.oem->isChecked();
    // The box is worded negatively, so checked means no implied decimals; it starts checked, so
    // assumeCents is false unless the user clears it.
    options.assumeCents = !c.noImpliedDecimals->isChecked();
    options.maxRecords = c.maxRecords->value();
    options.costIncludesTax = c.costIncludesTax->isChecked();
    options.stripZeros = c.stripZeros->isChecked();
    options.removeSpaces = c.removeSpaces->isChecked();
    options.overwriteDescriptions = c.overwriteDescriptions->isChecked();
    options.groupToMarkup = c.groupToMarkup->isChecked();
    options.groupToDiscount = c.groupToDiscount->isChecked();
    options.keepUnmapped = c.keepUnmapped->isChecked();
    // The source page adds its own settings last, after the general options are filled in.
    if (m_setup.page) m_setup.page->apply(options);
    return options;
}

bool ImportWizard::mappingReady() const {
    // Nothing runs until the map reports something mapped; otherwise the user is told to drag
    // fields across.
    if (m_map.anyMapped()) return true;
    runtime::showMessage({"No Fields Selected!",
                          "Before starting the import you must \"Drag\" over theSource File "
                          "fields you want to import and \"Drop\" them on to the relevant field.",
                          runtime::Ok});
    return false;
}

void ImportWizard::showPreview() {
    if (!mappingReady()) return;
    const auto chosen = chosenOptions();
    if (!chosen) return;
    import::ImportPreview preview;
    store::Status read;
    // The source is opened with the same options the import would use, and read under its own
    // progress window.
    const auto source = m_setup.openSource(*chosen);
    runWithProgress(
        {"Import Preview", "Records read"},
        [&](const import::ProgressCallback& progress) {
            read = import::previewImport(m_setup.priceFile.toStdString(), *source, m_map, *chosen,
                                         preview, progress);
        },
        this);
    // A failed read shows its text and stops; a run cancelled from the progress window returns
    // quietly without showing the preview.
    if (!read) {
        runtime::showMessage({"Import Preview", "Error: " + read.text, runtime::Ok});
        return;
    }
    if (preview.cancelled) return;
    // Accepting the preview calls startImport, which checks the mapping and options again and
    // opens a fresh source.
    if (ImportPreviewWindow(preview, this).exec() == QDialog::Accepted) startImport();
}

void ImportWizard::startImport() {
    if (!mappingReady()) return;
    const auto chosen = chosenOptions();
    if (!chosen) return;
    const import::ImportOptions& options = *chosen;
    auto source = m_setup.openSource(options);
    // A source that cannot be opened stops here, before any progress window appears or anything is
    // written.
    if (!source) {
        runtime::showMessage(
            {"Error opening file!", "Error opening: " + sourceFile().toStdString(), runtime::Ok});
        return;
    }
    const auto outcome =
        runImportWithProgress(m_setup.priceFile, std::move(source), m_map, options, this);
    // The end message is shown for every outcome; the import date is recorded only when
    // outcome.status tests true.
    runtime::showMessage(import::importEndMessage(outcome));
    if (outcome.status)
        if (const std::string error = import::recordImportDate( // once all is written
                core::appPaths().programIni, m_setup.priceFile.toStdString());
            !error.empty())
            runtime::showMessage({"Import Error", "Error: " + error, runtime::Ok});
    // The wizard closes as Imported whatever the outcome status was.
    m_end = WizardEnd::Imported;
    done(Accepted);
}

// However the wizard closes, its options and working tables are kept.
void ImportWizard::done(int result) {
    // Only the step 1 and step 2 settings and the source page's part are copied into stored; the
    // step 4 price settings are not written back.
    auto& c = *m_controls;
    auto& stored = c.stored;
    stored.oemToAnsi = c.oem->isChecked();
    stored.dateFormat = c.dateFormat->currentText().toStdString();
    stored.checkDuplicates = c.checkDuplicates->isChecked();
    // Stores the 1-based number of the checked action, so "Ignore it" at index 2 becomes 3.
    for (int i = 0; i < 3; ++i)
        if (c.duplicateAction[static_cast<std::size_t>(i)]->isChecked())
            stored.duplicateAction = i + 1;
    stored.storeDuplicates = c.storeDuplicates->isChecked();
    stored.duplicatesFile = c.duplicatesFile->text().toStdString();
    if (m_setup.page) m_setup.page->store(stored);
    import::writeImpexOptions(impexIni().toStdString(), wizardKind(), stored);
    import::storeWorkTables(core::appPaths().workingDir, m_map);
    // Saved before QDialog::done, so options, tables and geometry are written before the result
    // reaches the caller.
    coreui::WindowGeometry::store(this, "ImportWizard");
    QDialog::done(result);
}

} // namespace importui
