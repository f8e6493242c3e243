#include "frame/ui/qt_message_presenter.h"

#include <QApplication>
#include <QMessageBox>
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

constexpr std::pair<runtime::Button, QMessageBox::StandardButton> kButtons[] = {
    {runtime::Ok, QMessageBox::Ok},       {runtime::Cancel, QMessageBox::Cancel},
    {runtime::Yes, QMessageBox::Yes},     {runtime::No, QMessageBox::No},
    {runtime::Retry, QMessageBox::Retry}, {runtime::Ignore, QMessageBox::Ignore}};

[[noreturn]] void endAfterMessage(const std::string& lastText) {
    std::fprintf(stderr, "pricedex: %s\n", lastText.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

void endWindowProgramAfterMessages() {
    runtime::installProgramEndHandler(endAfterMessage);
}

runtime::Button QtMessagePresenter::present(const runtime::Message& message) {
    QMessageBox box(iconOf(message.icon), QString::fromStdString(message.title),
                    QString::fromStdString(message.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const auto& [ours, theirs] : kButtons) {
        if (!(message.buttons & ours)) continue;
        box.addButton(theirs);
        if (ours == message.defaultButton) box.setDefaultButton(theirs);
    }
    const int chosen = box.exec();
    for (const auto& [ours, theirs] : kButtons)
        if (chosen == theirs) return ours;
    return message.buttons & runtime::Cancel ? runtime::Cancel : message.defaultButton;
}

} // namespace coreui
