// A message that ends the program, raised inside a modal dialog inside the event
// loop, ends the process at once with its reason, instead of throwing through Qt.
#include "frame/startup.h"
#include "frame/ui/frame_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "frame/ui/orderly_end.h"
#include "frame/ui/qt_message_presenter.h"
#include "pricefile/app_paths.h"
#include "pricefile/standard_message.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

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

bool sigtermWhileAFormIsOpenEndsCleanly(const std::string& folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "program_end_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    core::startUp(folder, folder + "/state/pricedex.ini", core::StartupSteps{});
    coreui::registerFrameProcedures();
    coreui::MainAppFrame frame;
    new coreui::OrderlyEnd(&frame);
    frame.show();
    bool formClosed = false;
    QTimer::singleShot(0, &frame, [&] {
        QTimer::singleShot(100, [] { kill(getpid(), SIGTERM); });
        frame.action("preferences")->trigger();
        formClosed = !QApplication::activeModalWidget();
    });
    const int code = app.exec();
    const bool stored =
        runtime::IniFile(core::appPaths().windowStateIni).has("MainAppFrame", "XPosit");
    return code == 0 && formClosed && stored && !frame.isVisible();
}

// SIGTERM arrives while Setup > Preferences is open: the form is closed, then the
// frame, which stores its place; exit code 0 only when all of that happened.
void endOnSigtermFromInsideAForm(const std::string& folder) {
    std::exit(sigtermWhileAFormIsOpenEndsCleanly(folder) ? 0 : 3);
}

TEST(ProgramEnd, SigtermWhileAFormIsOpenClosesTheFormThenTheFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir dir;
    EXPECT_EXIT(endOnSigtermFromInsideAForm(dir.path().string()), testing::ExitedWithCode(0), "");
}

} // namespace
