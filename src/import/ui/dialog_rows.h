#pragma once

#include <QString>
#include <initializer_list>

class QWidget;

namespace importui {

// Widgets side by side on one line of a form, without margins of their own.
QWidget* dialogRow(std::initializer_list<QWidget*> widgets);

} // namespace importui
