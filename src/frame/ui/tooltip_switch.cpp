#include "frame/ui/tooltip_switch.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>

namespace coreui {

TooltipSwitch::TooltipSwitch() : QObject(qApp) {
    qApp->installEventFilter(this);
}

TooltipSwitch& TooltipSwitch::instance() {
    // Owned by the application object, which deletes it when the program ends.
    static TooltipSwitch* theSwitch = new TooltipSwitch;
    return *theSwitch;
}

void TooltipSwitch::setDisabled(bool disabled) {
    m_disabled = disabled;
    if (disabled) QToolTip::hideText();
}

bool TooltipSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (m_disabled && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
}

} // namespace coreui
