#pragma once

#include <QString>

class QLineEdit;
class QCheckBox;

namespace coreui {

// A one-line entry named `name` for the tests, holding at most `width` characters
// when given.
QLineEdit* textEntry(const QString& name, int width = 0);

// A number typed into an entry with `picture`; tells the user, focuses the entry
// and returns false when it is not a number.
bool takeNumber(QLineEdit* entry, const char* picture, double& value);

// A check box named `name` with its caption.
QCheckBox* checkBox(const QString& name, const QString& caption);

} // namespace coreui
