#include "forms/ui/file_dialogs.h"

#include "forms/window_state.h"
#include "pricefile/app_paths.h"

#include <QFileDialog>
#include <QFileInfo>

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

QString chooseFileToOpen(QWidget* parent, const FileChoice& choice, const QString& filters) {
    const QString chosen =
        QFileDialog::getOpenFileName(parent, choice.caption, startFolder(choice), filters);
    rememberChoice(choice.kind, chosen);
    return chosen;
}

QString chooseFolder(QWidget* parent, const FileChoice& choice) {
    const QString chosen =
        QFileDialog::getExistingDirectory(parent, choice.caption, startFolder(choice));
    rememberChoice(choice.kind, chosen);
    return chosen;
}

QString runFileDialog(QFileDialog& dialog, const FileChoice& choice) {
    dialog.setWindowTitle(choice.caption);
    dialog.setDirectory(startFolder(choice));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString chosen = dialog.selectedFiles().first();
    rememberChoice(choice.kind, chosen);
    return chosen;
}

} // namespace coreui
