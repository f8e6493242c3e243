#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace coreui {

// Ends the program on SIGTERM (a logout, a shutdown) the way the frame's own Close
// does. The signal only marks the request; the end runs from the event loop: each
// modal window open at that moment is asked to close, top first, as Cancel would;
// once every modal loop has returned, the frame closes (its windows store their
// state) and the program quits with exit code 0. A question a window asks on the
// way is left for the user to answer.
class OrderlyEnd : public QObject {
    Q_OBJECT
public:
    explicit OrderlyEnd(QWidget* frame);
    ~OrderlyEnd() override;

    // Starts the end now, as SIGTERM does.
    void request();

private:
    void step();
    void stepLater();

    QPointer<QWidget> m_frame;
    // The modal windows open when the end was requested, not yet asked to close.
    QList<QPointer<QWidget>> m_toAsk;
    bool m_running = false;
};

} // namespace coreui
