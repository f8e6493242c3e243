/*
 * Builds the Edit menu. Its items are not tied to a fixed widget: each one invokes a cut, copy or
 * paste slot, by name, on whichever widget has the focus when it is chosen.
 */
#include "forms/ui/edit_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace coreui {
namespace {

void addItem(QMenu* menu, const char* name, const QString& text, QKeySequence::StandardKey key,
             const QString& hint, const char* slot) {
    QAction* item = menu->addAction(text);
    item->setObjectName(name);
    item->setShortcut(key);
    item->setStatusTip(hint);
    // Single-line entries and the notes editors all have cut, copy and paste slots.
    QObject::connect(item, &QAction::triggered, menu, [slot] {
        // With no focused widget nothing happens. A focused widget without a slot of that name
        // makes invokeMethod return false, which is ignored.
        if (QWidget* field = QApplication::focusWidget()) QMetaObject::invokeMethod(field, slot);
    });
}

} // namespace

QMenu* addEditMenu(QMenuBar* bar) {
    QMenu* edit = bar->addMenu("&Edit");
    addItem(edit, "cut", "Cu&t", QKeySequence::Cut, "Remove item to Windows Clipboard", "cut");
    addItem(edit, "copy", "&Copy", QKeySequence::Copy, "Copy item to Windows Clipboard", "copy");
    addItem(edit, "paste", "&Paste", QKeySequence::Paste, "Paste contents of Windows Clipboard",
            "paste");
    return edit;
}

} // namespace coreui
