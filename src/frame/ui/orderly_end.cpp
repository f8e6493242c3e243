/*
 * Ends the program in order on SIGTERM. The handler only writes a byte into a socket pair, and a
 * notifier on the other end calls request() from the event loop. Timer steps then close the modal
 * windows open at that moment, wait out nested loops, and finally close the frame, quitting only
 * if the frame agrees.
 */
#include "frame/ui/orderly_end.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace coreui {
namespace {

// The signal handler may only write a byte; the event loop reads it.
int g_signalPipe[2] = {-1, -1};

void writeSignalByte(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = write(g_signalPipe[0], &byte, 1);
}

QList<QPointer<QWidget>> openModalWindows() {
    QList<QPointer<QWidget>> modals;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal()) modals.append(window);
    return modals;
}

// The main loop runs at level 1; a modal window's loop above it.
bool insideModalLoop() {
    return QThread::currentThread()->loopLevel() > 1;
}

constexpr int kStepMilliseconds = 50;

} // namespace

OrderlyEnd::OrderlyEnd(QWidget* frame) : QObject(frame), m_frame(frame) {
    // If the pair cannot be made, no handler is installed and SIGTERM keeps its default effect.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        if (read(g_signalPipe[1], &byte, 1) > 0) request();
    });
    std::signal(SIGTERM, writeSignalByte);
}

OrderlyEnd::~OrderlyEnd() {
    std::signal(SIGTERM, SIG_DFL);
    for (int& end : g_signalPipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

void OrderlyEnd::request() {
    // A further signal during a run refreshes the list but starts no second timer chain.
    m_toAsk = openModalWindows();
    if (m_running) return;
    m_running = true;
    stepLater();
}

void OrderlyEnd::stepLater() {
    QTimer::singleShot(kStepMilliseconds, this, &OrderlyEnd::step);
}

void OrderlyEnd::step() {
    if (!m_frame) return;
    if (QWidget* top = QApplication::activeModalWidget()) {
        // A modal not in the list, such as one opened by closing another, is left to the user and
        // only waited on.
        if (m_toAsk.removeAll(top) > 0) top->close();
        return stepLater();
    }
    if (insideModalLoop()) return stepLater();
    m_running = false;
    // A refused close leaves the program running with m_running cleared, so a later signal starts
    // over.
    if (m_frame->close()) QCoreApplication::quit();
}

} // namespace coreui
