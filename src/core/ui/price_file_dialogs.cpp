/*
 * Asks the user for a price file to create or open, and hands the chosen path to the registered
 * procedure that shows it. NewPriceFile turns the typed name into a path under the working
 * directory through core::newPriceFilePath. askNewPriceFile also creates the folder that path lies
 * in. The two registered procedures show a file only when a non-empty path came back.
 */
#include "core/ui/price_file_dialogs.h"

#include "core/app_paths.h"
#include "core/control_table.h"
#include "core/open_table.h"
#include "core/option_flags.h"
#include "core/price_file_location.h"
#include "core/table_names.h"
#include "core/ui/catalogue_procedures.h"
#include "core/ui/procedure_registry.h"
#include "core/ui/window_geometry.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

namespace coreui {
namespace {

// Object name and geometry key of the dialog, used by both the restore in the constructor and the
// store in done, so they read and write the same saved geometry.
const QString kProcedure = QStringLiteral("CreateNewDataBase");

} // namespace

NewPriceFile::NewPriceFile(QWidget* parent) : QDialog(parent), m_name(new QLineEdit) {
    setObjectName(kProcedure);
    setWindowTitle("New Price File");
    m_name->setMaxLength(65);
    m_name->setMinimumWidth(360);
    auto* layout = new QFormLayout(this);
    layout->addRow("Price File Name:", m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ProcedureRegistry::instance().run("Help", this, "start"); });
    layout->addRow(buttons);
    WindowGeometry::restore(this, kProcedure, false);
}

QString NewPriceFile::chosenPath() const {
    return QString::fromStdString(
        core::newPriceFilePath(m_name->text().toStdString(), core::appPaths().workingDir));
}

// OK and Cancel both end through done, so the geometry is stored before the base class closes the
// dialog.
void NewPriceFile::done(int result) {
    WindowGeometry::store(this, kProcedure);
    QDialog::done(result);
}

QString askNewPriceFile(QWidget* parent) {
    NewPriceFile dialog(parent);
    // Cancel gives an empty path, which both procedures below take as doing nothing.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QString path = dialog.chosenPath();
    // Creates every missing folder up to the file's directory so the new file can be written
    // there.
    if (!path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString askPriceFileToOpen(QWidget* parent) {
    // Static, so the folder of the last chosen file is offered again on the next call in this run.
    static QString lastFolder = QString::fromStdString(core::appPaths().workingDir) + "DATA";
    const QString path = QFileDialog::getOpenFileName(parent, "Select a Price File", lastFolder,
                                                      "Data Files (*.TPS *.tps);;All Files (*)");
    if (!path.isEmpty()) lastFolder = QFileInfo(path).absolutePath();
    return path;
}

void registerPriceFileProcedures() {
    auto& registry = ProcedureRegistry::instance();
    registry.add("NewPriceFile", [](QWidget* frame, const QString&) {
        const QString path = askNewPriceFile(frame);
        if (!path.isEmpty()) ProcedureRegistry::instance().run("MainDisplayScreen", frame, path);
    });
    registry.add("OpenPriceFile", [](QWidget* frame, const QString&) {
        const QString path = askPriceFileToOpen(frame);
        if (path.isEmpty()) return;
        ProcedureRegistry::instance().run(
            alternativePartsScreen() ? "PartDetails" : "MainDisplayScreen", frame, path);
    });
}

} // namespace coreui
