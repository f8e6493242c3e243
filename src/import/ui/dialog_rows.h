#pragma once

#include <QString>
#include <initializer_list>

class QPushButton;
class QWidget;

namespace importui {

// A push button of the import dialogs, named for tests; Enter does not press it.
QPushButton* dialogButton(const QString& text, const QString& name);
// Widgets side by side on one line of a form, without margins of their own.
QWidget* dialogRow(std::initializer_list<QWidget*> widgets);

} // namespace importui
