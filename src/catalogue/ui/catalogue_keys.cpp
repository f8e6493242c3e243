/*
 * Turns one key press into a CatalogueBrowser move or search step and returns whether the key was
 * used. A false result leaves the key to the caller's other handling.
 */
#include "catalogue/ui/catalogue_keys.h"

#include "catalogue/catalogue_browser.h"

#include <QKeyEvent>

namespace coreui {

bool moveByKey(core::CatalogueBrowser& browser, const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Down:
        browser.lineDown();
        return true;
    case Qt::Key_Up:
        browser.lineUp();
        return true;
    case Qt::Key_PageDown:
        browser.pageDown();
        return true;
    case Qt::Key_PageUp:
        browser.pageUp();
        return true;
    case Qt::Key_Home:
        browser.first();
        return true;
    case Qt::Key_End:
        browser.last();
        return true;
    case Qt::Key_Backspace:
        browser.backspace();
        return true;
    default:
        break;
    }
    // Only keys that are not navigation keys reach this point.
    const QString text = key->text();
    // Ctrl and Alt combinations are commands and menu keys, not search text.
    if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ||
        text.isEmpty() || !text.at(0).isPrint())
        return false;
    // The whole event text is passed on, even when it holds more than one character.
    browser.type(text.toStdString());
    return true;
}

} // namespace coreui
