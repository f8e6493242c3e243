/*
 * Shows the runtime's messages as modal QMessageBox dialogs, translating icons and buttons between
 * the runtime's and Qt's types. present builds a box over the most relevant window and adds only
 * the requested buttons from one mapping table. It centres the box once shown, runs its modal loop
 * and maps the clicked button back. endWindowProgramAfterMessages installs a handler that writes
 * the last text to stderr and ends the process at once.
 */
#include "frame/ui/qt_message_presenter.h"

#include "forms/ui/window_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace coreui {
namespace {

QMessageBox::Icon iconOf(runtime::Icon icon) {
    switch (icon) {
    case runtime::Icon::Information:
        return QMessageBox::Information;
    case runtime::Icon::Question:
        return QMessageBox::Question;
    case runtime::Icon::Warning:
        return QMessageBox::Warning;
    case runtime::Icon::Critical:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

// Both directions of the button mapping walk this table, so a button left out here can be neither
// offered nor returned.
constexpr std::pair<runtime::Button, QMessageBox::StandardButton> kButtons[] = {
    {runtime::Ok, QMessageBox::Ok},       {runtime::Cancel, QMessageBox::Cancel},
    {runtime::Yes, QMessageBox::Yes},     {runtime::No, QMessageBox::No},
    {runtime::Retry, QMessageBox::Retry}, {runtime::Ignore, QMessageBox::Ignore}};

// std::_Exit runs no destructors or atexit handlers and flushes no streams, so the fflush before
// it is what gets the stderr line and any other buffered output written.
[[noreturn]] void endAfterMessage(const std::string& lastText) {
    std::fprintf(stderr, "pricedex: %s\n", lastText.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

// The window a message is about: the open modal window, else the active one, else
// the frame.
QWidget* messageParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    // With no modal or active window, the first visible main window is used; when there is none,
    // the box has no parent.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && qobject_cast<QMainWindow*>(window)) return window;
    return nullptr;
}

} // namespace

void endWindowProgramAfterMessages() {
    runtime::installProgramEndHandler(endAfterMessage);
}

runtime::Button QtMessagePresenter::present(const runtime::Message& message) {
    QMessageBox box(iconOf(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), QMessageBox::NoButton, messageParent());
    for (const auto& [ours, theirs] : kButtons) {
        if (!(message.buttons & ours)) continue;
        box.addButton(theirs);
        if (ours == message.defaultButton) box.setDefaultButton(theirs);
    }
    // Once shown at its final size, the box stands over the middle of its window.
    QTimer::singleShot(0, &box, [&box] { WindowGeometry::centreOn(&box, box.parentWidget()); });
    const int chosen = box.exec();
    for (const auto& [ours, theirs] : kButtons)
        if (chosen == theirs) return ours;
    // A result that matches no mapped button becomes Cancel when Cancel was offered, else the
    // default button.
    return message.buttons & runtime::Cancel ? runtime::Cancel : message.defaultButton;
}

} // namespace coreui
