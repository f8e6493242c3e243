/*
 * Asks for the shared data folder at the first start and settles which folder the program runs in.
 * chooseStartFolder first takes whatever core::startFolder finds. Only when that finds nothing
 * does it loop on a DataFolderDialog, each pass offering the last folder typed, until the user
 * cancels or core::adoptDataFolder accepts a folder. The dialog only collects text: "..." fills
 * the line edit from a directory picker, and folder() hands back the edited text tidied.
 */
#include "frame/ui/data_folder_dialog.h"

#include "frame/start_folder.h"
#include "pricefile/app_paths.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace coreui {

DataFolderDialog::DataFolderDialog(const QString& offered, QWidget* parent)
    : QDialog(parent), m_folder(new QLineEdit(offered)) {
    setObjectName("DataFolder");
    setWindowTitle("pricedex - Shared Data Folder");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel("Where is the shared data folder?\n\n"
                            "pricedex keeps its price files, orders and settings in one folder "
                            "that every workstation of the shop uses. Choose that folder, or keep "
                            "the one offered to create it in your documents.");
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    m_folder->setObjectName("folder");
    m_folder->setMinimumWidth(360);
    auto* browse = new QPushButton("...");
    browse->setObjectName("browse");
    browse->setToolTip("Choose the folder");
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, "Shared Data Folder", m_folder->text());
        // The picker returns an empty string when cancelled, so the typed folder is kept.
        if (!chosen.isEmpty()) m_folder->setText(chosen);
    });
    row->addWidget(m_folder);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString DataFolderDialog::folder() const {
    // Surrounding spaces and redundant separators are dropped, e.g. " /srv/shop/data/ " becomes
    // "/srv/shop/data".
    return QDir::cleanPath(m_folder->text().trimmed());
}

std::optional<std::string> chooseStartFolder(const std::string& startedFrom) {
    const std::string stateIni = core::defaultWindowStateIni();
    if (auto folder = core::startFolder(startedFrom, QDir::homePath().toStdString(), stateIni))
        return folder;
    QString offered = QString::fromStdString(core::offeredDataFolder());
    for (;;) {
        DataFolderDialog dialog(offered);
        // Cancel on any pass ends the whole choice with no folder.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        offered = dialog.folder();
        // Declining to create a missing folder reopens the dialog with that same folder still
        // offered.
        if (!QFileInfo(offered).isDir() &&
            QMessageBox::question(nullptr, "Shared Data Folder",
                                  "The folder " + offered + " does not exist. Create it?") !=
                QMessageBox::Yes)
            continue;
        // An empty message means the folder was adopted; any other text is shown as a warning and
        // the question is asked again.
        const std::string problem = core::adoptDataFolder(offered.toStdString(), stateIni);
        if (problem.empty()) return offered.toStdString();
        QMessageBox::warning(nullptr, "Shared Data Folder", QString::fromStdString(problem));
    }
}

} // namespace coreui
