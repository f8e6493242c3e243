/*
 * Opens Qt's own (non-native) file dialogs at the folder remembered for each kind of choice, and
 * remembers what was chosen. startFolder takes the entry's current value, then the remembered
 * folder from the window-state settings, then the fallback. runFileDialog opens the dialog there,
 * widens its detail columns, and restores and stores one shared dialog geometry around exec.
 * rememberChoice saves the absolute path of the first selected file.
 */
#include "forms/ui/file_dialogs.h"

#include "forms/ui/window_geometry.h"
#include "forms/window_state.h"
#include "pricefile/app_paths.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

namespace coreui {

QString startFolder(const FileChoice& choice) {
    if (!choice.current.isEmpty()) return choice.current;
    const std::string remembered =
        core::rememberedFolder(core::appPaths().windowStateIni, choice.kind.toStdString());
    return remembered.empty() ? choice.fallback : QString::fromStdString(remembered);
}

void rememberChoice(const QString& kind, const QString& chosen) {
    if (chosen.isEmpty()) return;
    core::rememberFolder(core::appPaths().windowStateIni, kind.toStdString(),
                         QFileInfo(chosen).absoluteFilePath().toStdString());
}

namespace {

// Every file dialog keeps one place and size, as the user last left it.
const QString kFileDialogPlace = "FileDialog";
// On first use the dialog is wide enough for a long file name and its size, type
// and date in full.
constexpr QSize kFirstFileDialogSize(900, 540);

// Room for the names of the places on the left (a home folder, a mounted share).
constexpr int kPlacesWidth = 190;

void showDetailsWhole(QFileDialog& dialog) {
    // The places panel is found by its object name; when it is absent it keeps its default width.
    // With 900 and 190, the file list gets 710.
    if (auto* splitter = dialog.findChild<QSplitter*>("splitter"))
        splitter->setSizes({kPlacesWidth, kFirstFileDialogSize.width() - kPlacesWidth});
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        // Column 0, the name, is left as it is; the size, type and date columns size to their
        // contents.
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

} // namespace

QString chooseFileToOpen(QWidget* parent, const FileChoice& choice, const QString& filters) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filters);
    return runFileDialog(dialog, choice);
}

QString chooseFolder(QWidget* parent, const FileChoice& choice) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog, choice);
}

QString runFileDialog(QFileDialog& dialog, const FileChoice& choice) {
    dialog.setWindowTitle(choice.caption);
    const QFileInfo start(startFolder(choice));
    // Only the non-native dialog has the splitter and tree views that showDetailsWhole looks for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A start that is an existing file opens its folder with that file selected. Anything else,
    // including a folder that does not exist, is used as the directory itself.
    if (start.isFile()) {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    } else {
        dialog.setDirectory(start.absoluteFilePath());
    }
    showDetailsWhole(dialog);
    // expandedTo keeps each side at least 900 by 540 before WindowGeometry::restore applies the
    // stored place and size.
    dialog.resize(dialog.size().expandedTo(kFirstFileDialogSize));
    WindowGeometry::restore(&dialog, kFileDialogPlace);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    WindowGeometry::store(&dialog, kFileDialogPlace);
    // Cancel, or nothing selected, returns empty and remembers nothing.
    if (!accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().first();
    rememberChoice(choice.kind, chosen);
    return chosen;
}

} // namespace coreui
