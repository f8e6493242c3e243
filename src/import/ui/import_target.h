#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace importui {

// The price file named in an import's "Import Into" field: required ("REQUIRED
// FIELD"), completed as a typed name is (capitals, the DATA folder, ".TPS"), never one
// of the program's own files, and a missing one only after the user said to create
// it. Empty after saying why, with the field focused.
QString chosenImportTarget(QLineEdit& field);

// Readies the chosen price file before anything is read: a file of the earlier layout
// is upgraded, a new one made with all its tables. False when the upgrade did not
// happen.
bool readyImportTarget(QWidget* parent, const QString& target);

} // namespace importui
