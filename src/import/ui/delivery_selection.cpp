/*
 * Drives an import of a supplier delivery, read from a drive, a folder or a database file, into a
 * chosen price file. accept probes a database source first. importDelivery readies the target,
 * checks and copies the source into a work folder and unpacks archives. importData or
 * importDatabase then loads the rows, and finishImport reports, records the date, clears the work
 * folder and offers another round. Slow steps run on a worker thread through runInBackground. The
 * worker reaches the window only through setStatus, m_percentDone and m_cancel, which a 100 ms
 * timer copies to the widgets.
 */
#include "import/ui/delivery_selection.h"

#include "forms/ui/file_dialogs.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "import/deliveries/delivery_source.h"
#include "import/deliveries/removable_media.h"
#include "import/engine/import_run.h"
#include "import/engine/import_summary.h"
#include "import/suppliers/prime_source.h"
#include "import/ui/dialog_rows.h"
#include "import/ui/import_target.h"
#include "import/ui/source_problem.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "pricefile/ui/price_file_dialogs.h"
#include "runtime/messages.h"
#include "runtime/picture.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>
#include <thread>

namespace importui {
namespace {

// The detail, when there is one, goes below the text after a blank line.
void showDeliveryMessage(const import::DeliveryMessage& message,
                         runtime::Icon icon = runtime::Icon::Warning) {
    std::string text = message.text;
    if (!message.detail.empty()) text += "\n\n" + message.detail;
    runtime::showMessage({message.title, text, runtime::Ok, runtime::Ok, icon});
}

// The entries of the delivery's archives left out for safety, named once.
void reportRefused(const std::vector<std::string>& refused) {
    // An empty list shows nothing. Otherwise every refused entry is listed in one box rather than
    // one box per entry.
    if (refused.empty()) return;
    std::string text = "These entries of the delivery were not unpacked, because they would "
                       "have written outside the work folder or are not plain files:";
    for (const auto& entry : refused)
        text += "\n" + entry;
    runtime::showMessage(
        {"Entries Refused", text, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

bool checkDisk(const std::string& drive) {
    // OK is the default, so the import goes on unless Cancel is chosen. The drive text appears in
    // the prompt as entered.
    return runtime::showMessage({"Check Disk",
                                 "Please insert the supplied price\ndiskette into drive " + drive +
                                     "\nTo continue press the OK  button.\nOtherwise press Cancel",
                                 runtime::Ok | runtime::Cancel, runtime::Ok,
                                 runtime::Icon::Information}) == runtime::Ok;
}

} // namespace

QString deliveryWindowTitle(import::DeliveryMode mode) {
    switch (mode) {
    case import::DeliveryMode::Electrolux:
        return "Electrolux Import Data File Selection";
    case import::DeliveryMode::Prime:
        return "Prime Import Data File Selection";
    case import::DeliveryMode::Opea:
        break;
    }
    // This is the title of the remaining mode, and also of any value the switch does not list.
    return "OPEA Import Data File Selection";
}

DeliverySelection::DeliverySelection(import::DeliveryMode mode, const QString& priceFile,
                                     QWidget* parent)
    : QDialog(parent), m_mode(mode) {
    setObjectName("ImportSelection");
    setWindowTitle(deliveryWindowTitle(mode));
    auto* layout = new QVBoxLayout(this);
    auto* drive = new QGroupBox("Import From Drive");
    auto* driveForm = new QFormLayout(drive);
    // The field starts on the first removable mount found, and resetForNextDisk puts that same
    // guess back after each round.
    m_from = new QLineEdit(QString::fromStdString(import::firstRemovableMount()));
    m_from->setObjectName("importFrom");
    m_from->setMaxLength(100);
    m_from->setMinimumWidth(360);
    auto* chooseFrom = coreui::dialogButton("...", "chooseSource");
    driveForm->addRow("Import From", dialogRow({m_from, chooseFrom}));
    layout->addWidget(drive);
    m_removeSpaces = new QCheckBox("Remove Spaces from Part Codes");
    m_removeSpaces->setObjectName("removeSpaces");
    m_removeSpaces->setToolTip("User option to Remove Spaces  from Part Codes");
    layout->addWidget(m_removeSpaces);
    m_status = new QLabel;
    m_status->setObjectName("status");
    m_status->setMinimumWidth(360);
    layout->addWidget(m_status);
    auto* into = new QFormLayout;
    m_into = new QLineEdit(priceFile);
    m_into->setObjectName("importInto");
    m_into->setMaxLength(100);
    auto* chooseInto = coreui::dialogButton("...", "choosePriceFile");
    auto* create = coreui::dialogButton("&new", "newPriceFile");
    into->addRow("Import Into", dialogRow({m_into, chooseInto, create}));
    layout->addLayout(into);
    m_bar = new QProgressBar;
    m_bar->setObjectName("progress");
    m_bar->setRange(0, 100);
    m_percent = new QLabel;
    m_percent->setObjectName("percent");
    m_stop = coreui::dialogButton("&Cancel", "cancelImport");
    layout->addWidget(dialogRow({m_bar, m_percent, m_stop}));
    auto* ok = coreui::dialogButton("&OK", "ok");
    ok->setDefault(true);
    auto* cancel = coreui::dialogButton("&Cancel", "cancel");
    auto* help = coreui::dialogButton("&Help", "help");
    // showRunning hides these as a group while a job runs, so no second import or file choice can
    // start under a running one.
    m_selectionButtons = {ok, cancel, help, chooseFrom, chooseInto, create};
    layout->addWidget(dialogRow({ok, cancel, help}));
    connect(ok, &QPushButton::clicked, this, &DeliverySelection::accept);
    connect(cancel, &QPushButton::clicked, this, &DeliverySelection::reject);
    connect(help, &QPushButton::clicked, this,
            [this] { coreui::ProcedureRegistry::instance().run("Help", this, "opea"); });
    connect(chooseFrom, &QPushButton::clicked, this, &DeliverySelection::chooseSource);
    connect(chooseInto, &QPushButton::clicked, this, &DeliverySelection::choosePriceFile);
    connect(create, &QPushButton::clicked, this, &DeliverySelection::newPriceFile);
    // The stop button only raises a flag. The running job sees it through the return value of its
    // progress callback and ends by itself.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_cancel = true; });
    m_refresh = new QTimer(this);
    connect(m_refresh, &QTimer::timeout, this, &DeliverySelection::refreshProgress);
    // Puts the window in its idle state, with the timer stopped, before it is first shown.
    showRunning(false);
    coreui::WindowGeometry::restore(this, objectName());
}

DeliverySelection::~DeliverySelection() {
    coreui::WindowGeometry::store(this, objectName());
}

void DeliverySelection::chooseSource() {
    // The database mode picks a file; every other mode picks a folder.
    if (m_mode == import::DeliveryMode::Prime) {
        const QString file = coreui::chooseFileToOpen(
            this, {"PrimeDatabase", "Choose a File", m_from->text(), {}},
            "Access Databases (*.mdb *.accdb *.MDB *.ACCDB);;SQLite Databases (*.db *.sqlite "
            "*.sqlite3);;All Files (*)");
        if (!file.isEmpty()) m_from->setText(file);
        return;
    }
    // A diskette may have been changed: its entry is not a place to start from.
    if (import::mediaKind(m_from->text().toStdString()) == import::MediaKind::Diskette)
        m_from->clear();
    const QString folder =
        coreui::chooseFolder(this, {"DeliveryFolder", "Select a Directory", m_from->text(),
                                    QString::fromStdString(core::appPaths().workingDir)});
    if (!folder.isEmpty()) m_from->setText(folder);
}

void DeliverySelection::choosePriceFile() {
    const QString file =
        coreui::choosePriceFile(this, "Choose a File", QString::fromStdString(core::dataPath()));
    if (!file.isEmpty()) m_into->setText(file);
}

void DeliverySelection::newPriceFile() {
    const QString created = coreui::askNewPriceFile(this);
    if (!created.isEmpty()) m_into->setText(created);
}

void DeliverySelection::accept() {
    // A running job makes this a no-op, because the nested event loop still delivers key presses
    // such as Enter on the default button.
    if (m_running) return;
    // Clears any stop request left from an earlier round, so that a new import does not stop at
    // its first progress call.
    m_cancel = false;
    // A database source is opened as a probe before the target is asked for, so a failed
    // connection is reported before any price-file questions.
    if (m_mode == import::DeliveryMode::Prime && !primeConnects()) return;
    if (importDelivery()) QDialog::accept();
}

bool DeliverySelection::primeConnects() {
    const std::string from = m_from->text().trimmed().toStdString();
    // A blank entry is asked for with the other required fields.
    if (from.empty()) return true;
    import::PrimeSource probe(from, false);
    const std::string error = probe.open();
    if (error.empty()) return true;
    showDeliveryMessage({"ODBC ERROR", "Error Update System DSN", error});
    return false;
}

void DeliverySelection::reject() {
    // While a job runs, Cancel and Escape only set the stop flag, so the dialog cannot close under
    // a working thread.
    if (m_running)
        m_cancel = true;
    else
        QDialog::reject();
}

QString DeliverySelection::targetPriceFile() {
    // An empty choice, or a target that readyImportTarget refuses, stops here. The checked name is
    // written back so the field shows the file actually used.
    const QString target = chosenImportTarget(*m_into);
    if (target.isEmpty() || !readyImportTarget(this, target)) return {};
    m_into->setText(target);
    return target;
}

bool DeliverySelection::importDelivery() {
    const QString target = targetPriceFile();
    if (target.isEmpty()) return false;
    const std::string from = m_from->text().trimmed().toStdString();
    // The target is settled before the source is checked, so a missing source is reported only
    // after any price-file questions.
    if (from.empty()) {
        runtime::showMessage(
            {"REQUIRED FIELD", "Please Select A Drive or File to Import From", runtime::Ok});
        m_from->setFocus();
        return false;
    }
    const import::MediaKind kind = import::mediaKind(from);
    // A diskette must be confirmed as inserted first. Declining ends the import before the source
    // is checked.
    if (kind == import::MediaKind::Diskette && !checkDisk(from)) return false;
    import::Delivery delivery(from, m_mode, kind);
    // Each step runs only while stopped is still empty, so the first message a step returns is the
    // one shown.
    std::optional<import::DeliveryMessage> stopped = delivery.checkSource();
    if (!stopped) stopped = delivery.prepareWorkFolder();
    std::vector<import::DeliveryMessage> warnings;
    std::vector<std::string> refused;
    const bool database = m_mode == import::DeliveryMode::Prime;
    // Copying and unpacking run on the worker thread. warnings and refused are filled there and
    // read only after runInBackground has joined that thread.
    if (!stopped)
        runInBackground([&] {
            const auto status = [this](const std::string& text) { setStatus(text); };
            stopped = delivery.copyFiles(status);
            // A database is read as it is, never unpacked.
            if (!stopped && !database) stopped = delivery.unpack(status, warnings, refused);
        });
    // Warnings and refused entries are shown even when a step stopped the import, before the stop
    // message.
    for (const auto& warning : warnings)
        showDeliveryMessage(warning, runtime::Icon::Critical);
    reportRefused(refused);
    if (stopped) {
        showDeliveryMessage(*stopped);
        return false;
    }
    return importData(delivery, target);
}

bool DeliverySelection::importData(const import::Delivery& delivery, const QString& target) {
    setStatus("Importing Price Files");
    if (m_mode == import::DeliveryMode::Prime) return importDatabase(delivery, target);
    const import::DeliveryLayout& layout = m_mode == import::DeliveryMode::Electrolux
                                               ? import::electroluxLayout()
                                               : import::opeaLayout();
    // An empty list means that no file under the work folder matched the delivery mask. The
    // message then shows the folder and the mask joined by a slash.
    auto files = import::deliveryDataFiles(delivery.workFolder(), delivery.mask(), layout);
    if (files.empty()) {
        showDeliveryMessage({"FILE ERROR",
                             "No Files Found at " + delivery.workFolder() + "/" + delivery.mask(),
                             {}});
        return false;
    }
    import::DeliverySource source(std::move(files), layout, m_removeSpaces->isChecked(),
                                  m_from->text().trimmed().toStdString());
    import::DeliveryOutcome outcome;
    // The progress callback runs on the worker thread. It stores the percent and the status for
    // the timer to pick up, and returns false once Cancel has set m_cancel, which tells
    // importDelivery to stop.
    runInBackground([&] {
        outcome = import::importDelivery(target.toStdString(), source,
                                         [this, &source](const import::ImportProgress& progress) {
                                             m_percentDone = progress.percent;
                                             setStatus("Importing " + source.currentFile());
                                             return !m_cancel;
                                         });
    });
    return finishImport(delivery, target, outcome);
}

bool DeliverySelection::importDatabase(const import::Delivery& delivery, const QString& target) {
    const std::string from = m_from->text().trimmed().toStdString();
    // When the delivery copied the database, it is read from the work folder under the source's
    // file name; otherwise the source path is read in place. Example: source /media/d/stock.mdb
    // copied to work folder W is read as W/stock.mdb.
    const std::string database = delivery.copied() ? (std::filesystem::path(delivery.workFolder()) /
                                                      std::filesystem::path(from).filename())
                                                         .string()
                                                   : from;
    import::PrimeSource source(database, m_removeSpaces->isChecked());
    import::DeliveryOutcome outcome;
    runInBackground([&] {
        outcome = import::importPrime(target.toStdString(), source,
                                      [this](const import::ImportProgress& progress) {
                                          m_percentDone = progress.percent;
                                          setStatus("Importing Stock");
                                          return !m_cancel;
                                      });
    });
    // An import in which no file was read is reported as a connection failure with the outcome's
    // error. It skips finishImport's summary and its another-round question.
    if (outcome.files == 0) {
        showDeliveryMessage({"ODBC ERROR", "Error Update System DSN", outcome.error});
        return false;
    }
    return finishImport(delivery, target, outcome);
}

bool DeliverySelection::finishImport(const import::Delivery& delivery, const QString& target,
                                     const import::DeliveryOutcome& outcome) {
    // Source problems, other errors and a failed import status are each shown, so more than one
    // box can appear for a single run.
    if (outcome.refused)
        showSourceProblem(outcome.error);
    else if (!outcome.error.empty())
        runtime::showMessage({"Error", outcome.error, runtime::Ok});
    if (!outcome.import.status)
        runtime::showMessage({"Error", "Error: " + outcome.import.status.text, runtime::Ok});
    // Zero files means no file was imported, so no summary is shown and the dialog stays open.
    if (outcome.files == 0) return false;
    // A run counts as completed only with no error, a good status and no cancel. Only then is the
    // import date recorded and the work folder removed.
    const bool completed =
        outcome.error.empty() && outcome.import.status && !outcome.import.cancelled;
    // A stopped import leaves its work folder for a look; the next import empties it.
    if (completed) {
        if (const std::string error =
                import::recordImportDate(core::appPaths().programIni, target.toStdString());
            !error.empty())
            runtime::showMessage({"Error", "Error: " + error, runtime::Ok});
        delivery.removeWorkFolder();
    }
    // What the price file now holds of the delivery, also after a stop.
    setStatus(std::string(completed ? "Import Completed: " : "Import Stopped: ") +
              import::importSummary(outcome.import.counts, outcome.import.warnings));
    refreshProgress();
    m_importedInto = target;
    // m_importedInto is already set, so the caller learns which price file changed even if the
    // window is later cancelled. Yes resets the source and returns false to keep the dialog open.
    // No returns true, so the dialog closes accepted.
    if (runtime::showMessage({"OPEA Import", "Import Another Disk/File", runtime::Yes | runtime::No,
                              runtime::No, runtime::Icon::Question}) == runtime::Yes) {
        resetForNextDisk();
        return false;
    }
    return true;
}

// The last import's summary stays on the status line until the next one starts.
void DeliverySelection::resetForNextDisk() {
    // Only the source field is reset. The target, the remove-spaces choice and the status line
    // carry over to the next round.
    m_from->setText(QString::fromStdString(import::firstRemovableMount()));
}

// The caller is blocked without freezing the window. The job runs on a worker thread while a local
// QEventLoop keeps serving events, including the progress timer and the stop button.
void DeliverySelection::runInBackground(const std::function<void()>& job) {
    m_percentDone = 0;
    showRunning(true);
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        job();
        finished = true;
        // The quit is queued onto the loop's thread. If the worker finishes between the check
        // below and exec, that queued quit is handled as soon as exec starts, so the loop still
        // ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!finished) loop.exec();
    // join waits for the worker, so the job's by-reference captures are no longer used once this
    // returns.
    worker.join();
    showRunning(false);
}

void DeliverySelection::setStatus(const std::string& text) {
    // This is called from the worker thread while refreshProgress reads the same string on the GUI
    // thread, so both take m_statusLock. It changes no widget.
    const std::lock_guard lock(m_statusLock);
    m_statusText = text;
}

void DeliverySelection::refreshProgress() {
    {
        const std::lock_guard lock(m_statusLock);
        // The lock covers only the status text. The bar and the percent label are set from
        // m_percentDone outside it.
        m_status->setText(QString::fromStdString(m_statusText));
    }
    m_bar->setValue(m_percentDone);
    m_percent->setText(QString::fromStdString(runtime::formatPicture(m_percentDone, "@N3")) +
                       "% Completed");
}

void DeliverySelection::showRunning(bool running) {
    // accept and reject consult m_running to turn clicks into no-ops or stop requests while a job
    // runs.
    m_running = running;
    for (auto* selection : m_selectionButtons)
        selection->setVisible(!running);
    m_from->setReadOnly(running);
    m_into->setReadOnly(running);
    m_removeSpaces->setEnabled(!running);
    m_bar->setVisible(running);
    m_percent->setVisible(running);
    m_stop->setVisible(running);
    // The timer ticks every 100 ms only while a job runs. The refreshProgress call at the end
    // shows the latest status and percent at once in either state.
    if (running)
        m_refresh->start(100);
    else
        m_refresh->stop();
    refreshProgress();
}

} // namespace importui
