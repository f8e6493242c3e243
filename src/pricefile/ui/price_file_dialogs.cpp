/*
 * Dialogs for naming a new price file and for choosing an existing one. The new-file dialog turns
 * the typed name into a path under the working folder and creates that path's folder. The open
 * dialog uses Qt's own file dialog with a proxy model that hides system files, then refuses any
 * chosen file that checkPriceFile finds unusable.
 */
#include "pricefile/ui/price_file_dialogs.h"

#include "forms/ui/file_dialogs.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/app_paths.h"
#include "pricefile/price_file_location.h"
#include "pricefile/price_file_upgrade.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace coreui {
namespace {

const QString kProcedure = QStringLiteral("CreateNewDataBase");

// Hides the program's system files from a file dialog's list.
class PriceFilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Tests column 0, the entry's name, so each listed row, folders included, is judged by its
        // name alone.
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        return !core::isSystemFile(index.data().toString().toStdString());
    }
};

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

void NewPriceFile::done(int result) {
    // Geometry is stored for accept and cancel alike, since every close of the dialog goes through
    // done.
    WindowGeometry::store(this, kProcedure);
    QDialog::done(result);
}

QString askNewPriceFile(QWidget* parent) {
    NewPriceFile dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QString path = dialog.chosenPath();
    // The folder for the new file is created now so the file can be made there; an empty path
    // skips this.
    if (!path.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

QString askPriceFileToOpen(QWidget* parent) {
    return choosePriceFile(parent, "Select a Price File",
                           QString::fromStdString(core::appPaths().workingDir) + "DATA");
}

QString choosePriceFile(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dialog(parent, caption, folder, "Data Files (*.TPS *.tps);;All Files (*)");
    dialog.setObjectName("choosePriceFile");
    // A proxy model only takes effect in Qt's own dialog, so the native dialog is switched off.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setProxyModel(new PriceFilesOnly(&dialog));
    const QString path = runFileDialog(dialog, {"PriceFile", caption, {}, folder});
    // A refused file gives an empty result, the same as a cancel.
    return path.isEmpty() || refuseUnusablePriceFile(path) ? QString() : path;
}

bool refuseUnusablePriceFile(const QString& path) {
    std::string why;
    const core::PriceFileProblem problem = core::checkPriceFile(path.toStdString(), why);
    // A missing path passes, so a name for a file not yet created gets through. Any other problem
    // shows its reason and refuses the file.
    if (problem == core::PriceFileProblem::None || problem == core::PriceFileProblem::Missing)
        return false;
    runtime::showMessage({"FILE ERROR", why, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    return true;
}

} // namespace coreui
