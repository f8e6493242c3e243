/*
 * Returns a new parentless widget that lays the given widgets left to right with zero margins, for
 * one form row.
 */
#include "import/ui/dialog_rows.h"

#include <QHBoxLayout>
#include <QWidget>

namespace importui {

QWidget* dialogRow(std::initializer_list<QWidget*> widgets) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto* widget : widgets)
        layout->addWidget(widget);
    return line;
}

} // namespace importui
