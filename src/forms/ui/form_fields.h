#pragma once

#include "forms/number_field.h"

#include <QString>
#include <string>

class QLineEdit;
class QCheckBox;
class QPushButton;
class QTableWidget;
class QWidget;

namespace coreui {

// The width in pixels that shows `characters` whole in the font of `entry`; a very
// long field gets the width of a line.
int entryWidth(const QWidget* entry, int characters);

// A one-line entry named `name` for the tests, holding at most `width` characters
// when given, and then wide enough to show them.
QLineEdit* textEntry(const QString& name, int width = 0);

// A number typed into the entry of `field`; tells the user, focuses the entry and
// returns false when it is not a number or outside the field's range.
bool takeNumber(QLineEdit* entry, const core::NumberField& field, double& value);

// A required entry: false, after `request` ("Please Select A File to Import From")
// under "REQUIRED FIELD" and with the entry focused, when it is blank.
bool requireEntry(QLineEdit* entry, const std::string& request);

// A check box named `name` with its caption.
QCheckBox* checkBox(const QString& name, const QString& caption);

// A push button of a dialog, named for tests; Enter does not press it.
QPushButton* dialogButton(const QString& text, const QString& name);

// A list of records: rows selected one at a time, nothing edited in place, one line
// a row, the last column taking the rest of the width.
void setUpRecordList(QTableWidget* list);

} // namespace coreui
