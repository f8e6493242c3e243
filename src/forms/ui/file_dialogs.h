#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace coreui {

// File dialogs open where the user last chose a file of the same kind (a price
// file, a supplier's file, a linked program's folder), remembered in the user's
// settings; an entry that already names a file opens at that file instead.
struct FileChoice {
    QString kind;     // what is chosen, the key it is remembered under
    QString caption;  // the dialog's title
    QString current;  // what the entry holds now, may be empty
    QString fallback; // the folder used before anything of this kind was chosen
};

// The folder a dialog for `choice` opens in.
QString startFolder(const FileChoice& choice);
// Remembers the folder of `chosen` for `kind`; an empty `chosen` (Cancel) changes nothing.
void rememberChoice(const QString& kind, const QString& chosen);

// An existing file, or empty on Cancel.
QString chooseFileToOpen(QWidget* parent, const FileChoice& choice, const QString& filters);
// An existing folder, or empty on Cancel.
QString chooseFolder(QWidget* parent, const FileChoice& choice);
// Runs a dialog built by the caller (its own filters, models) from the remembered
// folder; the first selected file, or empty on Cancel.
QString runFileDialog(QFileDialog& dialog, const FileChoice& choice);

} // namespace coreui
