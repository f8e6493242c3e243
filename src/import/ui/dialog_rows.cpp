#include "import/ui/dialog_rows.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace importui {

QPushButton* dialogButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

QWidget* dialogRow(std::initializer_list<QWidget*> widgets) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    for (auto* widget : widgets)
        layout->addWidget(widget);
    return line;
}

} // namespace importui
