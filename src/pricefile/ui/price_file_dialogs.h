#pragma once

#include <QDialog>

class QLineEdit;

namespace coreui {

// "New Price File": asks for the name of a new price file.
class NewPriceFile : public QDialog {
    Q_OBJECT
public:
    explicit NewPriceFile(QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }
    // The full path for the name typed (see core::newPriceFilePath).
    QString chosenPath() const;

protected:
    void done(int result) override;

private:
    QLineEdit* m_name;
};

// Asks for a new price file's name; its path, or empty when cancelled.
QString askNewPriceFile(QWidget* parent);
// "Select a Price File"; the chosen path, or empty when cancelled.
QString askPriceFileToOpen(QWidget* parent);
// A file dialog that lists price files only (never the program's system files).
QString choosePriceFile(QWidget* parent, const QString& caption, const QString& folder);
// Refuses, with a message, an existing file that is not a price file (a system file,
// another program's database); true when refused. A missing file is not refused.
bool refuseUnusablePriceFile(const QString& path);

} // namespace coreui
