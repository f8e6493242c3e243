/*
 * Builds the hazard banner: a 20×20 hazard icon and a bold red "HAZARDOUS" caption in a
 * margin-free row, pushed left by a stretch and created hidden for the caller to show.
 */
#include "documents/ui/hazard_mark.h"

#include "forms/ui/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace documentsui {

QWidget* hazardMark() {
    auto* mark = new QWidget;
    mark->setObjectName("hazard");
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setPixmap(coreui::appIcon(coreui::AppIcon::Hazard).pixmap(20, 20));
    auto* caption = new QLabel("HAZARDOUS");
    caption->setStyleSheet("color: red; font-weight: bold");
    row->addWidget(icon);
    row->addWidget(caption);
    row->addStretch();
    // Starts hidden; OrderForm::showFlags shows it only when the order's HAZARDOUS is 1.
    mark->setVisible(false);
    return mark;
}

} // namespace documentsui
