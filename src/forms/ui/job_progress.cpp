/*
 * Runs a job on a worker thread while a modal window on the calling thread shows its progress.
 * Both sides share one SharedProgress. The worker writes counts, status and its ending into it
 * through the callbacks. The window polls it every 100 ms and writes back only the cancel flag.
 * Both runWithProgress overloads wrap the job step by step into a CompletingJob, so
 * runToCompletion holds all of the thread and window logic.
 */
#include "forms/ui/job_progress.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <thread>

namespace coreui {
namespace {

// How long "Process Completed" stays on view before the window closes.
constexpr int kCompletedShownMs = 600;

// What the worker reports and the window shows; read on the window's timer.
struct SharedProgress {
    std::atomic<long long> processed{0};
    std::atomic<int> percent{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> completed{false}; // set before `finished`
    // Guards `status`, the one field that is not atomic; the worker writes it and the window's
    // timer reads it.
    std::mutex statusLock;
    QString status;
};

class ProgressWindow : public QDialog {
public:
    ProgressWindow(SharedProgress& shared, const ProgressTexts& texts, QWidget* parent)
        : QDialog(parent), m_shared(shared), m_counted(texts.counted),
          m_completed(texts.completed) {
        setObjectName("ImportProgress");
        setWindowTitle(texts.title);
        auto* layout = new QVBoxLayout(this);
        m_bar = new QProgressBar;
        m_bar->setRange(0, 100);
        m_status = new QLabel;
        m_status->setObjectName("status");
        m_processed = new QLabel;
        m_processed->setObjectName("processed");
        m_percent = new QLabel;
        m_percent->setObjectName("percent");
        m_cancel = new QPushButton("&Cancel");
        m_cancel->setObjectName("cancel");
        // Cancel only raises the flag; the window stays until the job sees false from its callback
        // and ends.
        connect(m_cancel, &QPushButton::clicked, this, [this] { m_shared.cancel = true; });
        layout->addWidget(m_status);
        layout->addWidget(m_bar);
        layout->addWidget(m_processed);
        layout->addWidget(m_percent);
        layout->addWidget(m_cancel);
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &ProgressWindow::refresh);
        m_timer->start(100);
        refresh();
    }

protected:
    // Escape and the title bar's close button also only ask to cancel, so the window stays open
    // until the job has ended.
    void reject() override { m_shared.cancel = true; }

private:
    void refresh() {
        {
            const std::lock_guard lock(m_shared.statusLock);
            m_status->setText(m_shared.status);
            m_status->setVisible(!m_shared.status.isEmpty());
        }
        m_bar->setValue(m_shared.percent);
        // The count is right-aligned in a field 12 characters wide after the counted text and a
        // colon.
        m_processed->setText(QString("%1: %2").arg(m_counted).arg(m_shared.processed.load(), 12));
        m_percent->setText(QString("%1% Completed").arg(m_shared.percent.load()));
        // Until the worker sets `finished`, each tick only redraws; `completed` is read after
        // `finished`, which is why the worker stores it first.
        if (!m_shared.finished) return;
        m_timer->stop();
        // A run that did not complete, or one with no completed text, closes at once; otherwise
        // the bar fills, the text replaces the percentage and Cancel is disabled for
        // kCompletedShownMs before closing.
        if (!m_shared.completed || m_completed.isEmpty()) return accept();
        m_bar->setValue(100);
        m_percent->setText(m_completed);
        m_cancel->setEnabled(false);
        QTimer::singleShot(kCompletedShownMs, this, &QDialog::accept);
    }

    SharedProgress& m_shared;
    QString m_counted;
    QString m_completed;
    QTimer* m_timer;
    QPushButton* m_cancel;
    QProgressBar* m_bar;
    QLabel* m_status;
    QLabel* m_processed;
    QLabel* m_percent;
};

} // namespace

void runWithProgress(const ProgressTexts& texts, const std::function<void(const JobProgress&)>& job,
                     QWidget* parent) {
    runWithProgress(
        texts, [&job](const JobProgress& progress, const JobStatus&) { job(progress); }, parent);
}

void runWithProgress(const ProgressTexts& texts,
                     const std::function<void(const JobProgress&, const JobStatus&)>& job,
                     QWidget* parent) {
    runToCompletion(
        texts,
        [&job](const JobProgress& progress, const JobStatus& status) {
            job(progress, status);
            // A job without its own ending is never reported complete, so its window closes
            // without the completed text.
            return false;
        },
        parent);
}

void runToCompletion(const ProgressTexts& texts, const CompletingJob& job, QWidget* parent) {
    SharedProgress shared;
    // The worker captures `shared` and `job` by reference; both outlive it because the join below
    // comes before this function returns.
    std::thread worker([&] {
        shared.completed = job(
            [&shared](long long processed, int percent) {
                shared.processed = processed;
                shared.percent = percent;
                return !shared.cancel;
            },
            [&shared](const QString& text) {
                const std::lock_guard lock(shared.statusLock);
                shared.status = text;
            });
        shared.finished = true;
    });
    ProgressWindow window(shared, texts, parent);
    // A job done before the window showed leaves it closed, unless it has its ending to say.
    if (!shared.finished || (shared.completed && !texts.completed.isEmpty())) window.exec();
    // Join waits for the thread whether or not the window was shown.
    worker.join();
}

} // namespace coreui
