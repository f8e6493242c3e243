/*
 * Runs the dialog that turns another program's catalogue file into a price file of its own. The
 * constructor lays out one path field with a browse button and restores the window's saved
 * geometry under its object name; the destructor stores it again. OK goes through importCatalogue.
 * It checks the path, opens the catalogue through CatalogueBuild, asks before an existing target
 * is overwritten, claims the target and runs the build under a progress window. Only a completed
 * build closes the dialog with the target in m_importedInto, after which runCatalogueImport drops
 * any catalogue window on that file and opens the display on it.
 */
#include "import/ui/catalogue_import_window.h"

#include "forms/ui/catalogue_window.h"
#include "forms/ui/file_dialogs.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/job_progress.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "frame/ui/main_app_frame.h"
#include "import/suppliers/catalogue_build.h"
#include "import/ui/dialog_rows.h"
#include "pricefile/app_paths.h"
#include "runtime/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace importui {
namespace {

// Every choice between the two catalogue kinds in this file goes through this test, so any other
// kind gets the second kind's texts, labels and folder.
bool isQuilex(import::CatalogueKind kind) {
    return kind == import::CatalogueKind::Quilex;
}

// Where the file dialog starts: the folder the other program keeps its data in, when
// this station has it, else the working directory.
QString startFolder(import::CatalogueKind kind) {
    const QString working = QString::fromStdString(core::appPaths().workingDir);
    // The first kind's folder is appended straight onto workingDir with no separator added, while
    // the other sits under the home folder. Either falls back to workingDir when it is not an
    // existing directory.
    const QString usual = isQuilex(kind) ? working + "TQ2/DATA" : QDir::homePath() + "/PBookw";
    return QFileInfo(usual).isDir() ? usual : working;
}

bool overwriteAgreed(const std::string& target) {
    const std::string name = QFileInfo(QString::fromStdString(target)).fileName().toStdString();
    // Cancel is both offered and the default button, so only an explicit Ignore returns true.
    return runtime::showMessage({"Warning",
                                 "Warning " + name + " Already Exists  \r" +
                                     "            and May Contain Data               \r" +
                                     "Press 'Ignore' to Overwrite or 'Cancel' to \r" +
                                     "Save so you can Rename the Existing File",
                                 runtime::Ignore | runtime::Cancel, runtime::Cancel,
                                 runtime::Icon::Warning}) == runtime::Ignore;
}

import::CatalogueOutcome buildWithProgress(import::CatalogueBuild& build,
                                           import::CatalogueKind kind,
                                           QWidget* parent){import::CatalogueOutcome outcome;
const QString heading = import::catalogueTexts(kind).heading;
// The build runs inside the progress job. Its step callback relays each step's text to the status
// line and returns the progress call's result to build.run, which is how the build is told whether
// to go on. The outcome is captured by reference from the enclosing function.
coreui::runWithProgress(
    {"Processing Records", heading},
    [&](const coreui::JobProgress& progress, const coreui::JobStatus& status) {
        status(heading);
        outcome = build.run([&](const import::CatalogueStep& step) {
            status(QString::fromStdString(step.text));
            return progress(step.processed, step.percent);
        });
    },
    parent);
return outcome;
} // namespace

void reportOutcome(const import::CatalogueOutcome& outcome, const std::string& target) {
    using End = import::CatalogueOutcome::End;
    // A completed build may still carry a message, which is shown as a second box after the
    // success box. Example: added 120 and skipped 3 give "120 parts in <target>, 3 left out (blank
    // or repeated codes)"; with skipped 0 the clause is dropped.
    if (outcome.end == End::Completed) {
        runtime::showMessage({"Process Completed",
                              "Process Completed\n\n" + std::to_string(outcome.added) +
                                  " parts in " + target +
                                  (outcome.skipped ? ", " + std::to_string(outcome.skipped) +
                                                         " left out (blank or repeated codes)"
                                                   : std::string()),
                              runtime::Ok, runtime::Ok, runtime::Icon::Information});
        if (!outcome.message.empty())
            runtime::showMessage({"Error", "Error: " + outcome.message, runtime::Ok});
    } else if (outcome.end == End::Cancelled) {
        // Cancelled and failed builds both tell the user that the target is unchanged.
        runtime::showMessage({"Import Cancelled",
                              "The import was cancelled: " + target + " is as it was.",
                              runtime::Ok});
    } else {
        runtime::showMessage({"Error",
                              "Error: " + outcome.message + "\n\n" + target + " is as it was.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Critical});
    }
}

} // namespace importui

CatalogueImportWindow::CatalogueImportWindow(import::CatalogueKind kind, QWidget* parent)
    : QDialog(parent), m_kind(kind) {
    // The object name also keys the saved window geometry, so each kind keeps its own size and
    // position.
    setObjectName(isQuilex(kind) ? "ImportQuilex" : "ImportPartbook");
    setWindowTitle(isQuilex(kind) ? "Quilex Import Selection" : "Partbook File To Import From");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_file = new QLineEdit;
    m_file->setObjectName("catalogueFile");
    m_file->setMaxLength(50);
    m_file->setMinimumWidth(360);
    auto* choose = coreui::dialogButton(isQuilex(kind) ? "Import From >" : "...", "chooseFile");
    form->addRow(isQuilex(kind) ? "QLXCT File To " : "File", dialogRow({m_file, choose}));
    layout->addLayout(form);
    auto* ok = coreui::dialogButton("&OK", "ok");
    ok->setDefault(true);
    auto* cancel = coreui::dialogButton("Cancel", "cancel");
    layout->addWidget(dialogRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &CatalogueImportWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &CatalogueImportWindow::reject);
    connect(choose, &QPushButton::clicked, this, &CatalogueImportWindow::chooseCatalogue);
    coreui::WindowGeometry::restore(this, objectName());
}

CatalogueImportWindow::~CatalogueImportWindow() {
    coreui::WindowGeometry::store(this, objectName());
}

void CatalogueImportWindow::chooseCatalogue() {
    // The dialog starts from the current entry and from startFolder, under the "SupplierCatalogue"
    // key. An empty result leaves the field as it was.
    const QString file = coreui::chooseFileToOpen(
        this, {"SupplierCatalogue", "Choose a File", m_file->text(), startFolder(m_kind)},
        "Data Files (*.TPS *.tps);;All Files (*)");
    if (!file.isEmpty()) m_file->setText(file);
}

void CatalogueImportWindow::accept() {
    // QDialog::accept is reached only when importCatalogue says the window may close, so a failed
    // step keeps the dialog open for another try.
    if (importCatalogue()) QDialog::accept();
}

bool CatalogueImportWindow::importCatalogue() {
    // The text is trimmed, so a path made only of spaces counts as empty.
    const std::string file = m_file->text().trimmed().toStdString();
    if (file.empty()) {
        runtime::showMessage(
            {"REQUIRED FIELD", "Please Select A File to Import From", runtime::Ok});
        m_file->setFocus();
        return false;
    }
    import::CatalogueBuild build(m_kind, file, import::catalogueTarget(file));
    if (const std::string error = build.openCatalogue(); !error.empty()) {
        runtime::showMessage(
            {"File Error", error, runtime::Ok, runtime::Ok, runtime::Icon::Critical});
        return false;
    }
    // Refusing the overwrite closes the whole window through QDialog::reject rather than returning
    // to the form. exec then reports Rejected and runCatalogueImport does nothing.
    if (build.targetExists() && !overwriteAgreed(build.target())) {
        QDialog::reject();
        return false;
    }
    // Claiming comes after the overwrite question, so a user who declines never takes the target.
    // A non-empty string is the reason the target could not be claimed.
    if (const std::string busy = build.claimTarget(); !busy.empty()) {
        runtime::showMessage(
            {"File Error", busy, runtime::Ok, runtime::Ok, runtime::Icon::Critical});
        return false;
    }
    const import::CatalogueOutcome outcome = buildWithProgress(build, m_kind, this);
    reportOutcome(outcome, build.target());
    // Any end but Completed keeps the dialog open and m_importedInto empty.
    if (outcome.end != import::CatalogueOutcome::End::Completed) return false;
    m_importedInto = QString::fromStdString(build.target());
    return true;
}

void runCatalogueImport(QWidget* frame, import::CatalogueKind kind) {
    CatalogueImportWindow window(kind, frame);
    if (window.exec() != QDialog::Accepted) return;
    // A catalogue window on the file replaced still reads the old one: it opens anew.
    auto* main = qobject_cast<coreui::MainAppFrame*>(frame);
    // The open catalogue window's file is compared through QFileInfo. A frame that is not a
    // MainAppFrame skips this step but still opens the display.
    if (coreui::CatalogueWindow* open = main ? main->catalogue() : nullptr;
        open && QFileInfo(open->priceFilePath()) == QFileInfo(window.importedInto()))
        open->closeCatalogue();
    // This runs for every accepted window, that is, after every completed build.
    coreui::ProcedureRegistry::instance().run("MainDisplayScreen", frame, window.importedInto());
}

} // namespace importui
