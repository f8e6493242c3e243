#pragma once

// What the window tests share: acting on the modal window the next call opens (or on the
// one of a name), and
// finding a window's buttons by name or kind, saving its picture.

#include "support/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs `step` on the modal window that the next call opens.
inline void onNextModal(std::function<void(QDialog*)> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        step(dialog);
    });
}

// Runs `step` on the modal window named `name` once it is the one on top (a progress
// window may come and go before it).
inline void onModalNamed(const QString& name, std::function<void(QDialog*)> step) {
    QTimer::singleShot(10, [name, step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name) return onModalNamed(name, step);
        step(dialog);
    });
}

// Window pictures go to $PRICEDEX_SCREENSHOTS when set (to look at them), else to `dir`.
inline QString screenshot(const std::string& dir, const char* name) {
    const QString folder = qEnvironmentVariable("PRICEDEX_SCREENSHOTS");
    return (folder.isEmpty() ? QString::fromStdString(dir) : folder) + "/" + name;
}
inline QString screenshot(const TempDir& dir, const char* name) {
    return screenshot(dir.path().string(), name);
}

// The standard button `which` (OK, Cancel) of the window's button box.
inline QPushButton* standardButton(QWidget* window, QDialogButtonBox::StandardButton which) {
    auto* box = window->findChild<QDialogButtonBox*>();
    if (!box || !box->button(which)) qFatal("no standard button %d", static_cast<int>(which));
    return box->button(which);
}

// OK clicked, as the user ends a form.
inline void clickOk(QWidget* window) {
    standardButton(window, QDialogButtonBox::Ok)->click();
}

inline QPushButton* buttonOf(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(name);
    if (!button) qFatal("no button %s", name);
    return button;
}

} // namespace testsupport
