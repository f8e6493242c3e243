#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;

namespace coreui {

// The first start of an installed program: "Where is the shared data folder?", with the
// folder under the user's documents offered and "..." to pick another.
class DataFolderDialog : public QDialog {
    Q_OBJECT
public:
    DataFolderDialog(const QString& offered, QWidget* parent = nullptr);

    QString folder() const;

private:
    QLineEdit* m_folder;
};

// The folder the program runs in: the start folder, or the data folder chosen at the
// first start, asked for now when there is none (made and remembered on OK). None when
// the user cancels.
std::optional<std::string> chooseStartFolder(const std::string& startedFrom);

} // namespace coreui
