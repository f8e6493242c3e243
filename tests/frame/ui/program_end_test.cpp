// A message that ends the program, raised inside a modal dialog inside the event
// loop, ends the process at once with its reason, instead of throwing through Qt.
#include "frame/ui/qt_message_presenter.h"
#include "pricefile/standard_message.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens a modal dialog whose event loop raises standard message 1.
void endFromInsideAModalDialog() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "program_end_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    runtime::StderrPresenter presenter; // writes "title: text" once per message shown
    runtime::installPresenter(&presenter);
    coreui::endWindowProgramAfterMessages();
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [] { core::standardMessage(1, {"disk gone", "SHOP.TPS"}); });
    dialog.exec();
    std::exit(0); // not reached when the message ends the program
}

TEST(ProgramEnd, AMessageThatEndsTheProgramEndsItFromInsideTheEventLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endFromInsideAModalDialog(), testing::ExitedWithCode(1),
                "Invalid File: Error: \\(disk gone\\) accessing SHOP.TPS.  Press OK to end this "
                "application.\npricedex: Invalid File!\n$");
}

} // namespace
