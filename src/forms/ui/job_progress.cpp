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

// What the worker reports and the window shows; read on the window's timer.
struct SharedProgress {
    std::atomic<long long> processed{0};
    std::atomic<int> percent{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::mutex statusLock;
    QString status;
};

class ProgressWindow : public QDialog {
public:
    ProgressWindow(SharedProgress& shared, const ProgressTexts& texts, QWidget* parent)
        : QDialog(parent), m_shared(shared), m_counted(texts.counted) {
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
        auto* cancel = new QPushButton("&Cancel");
        cancel->setObjectName("cancel");
        connect(cancel, &QPushButton::clicked, this, [this] { m_shared.cancel = true; });
        layout->addWidget(m_status);
        layout->addWidget(m_bar);
        layout->addWidget(m_processed);
        layout->addWidget(m_percent);
        layout->addWidget(cancel);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &ProgressWindow::refresh);
        timer->start(100);
        refresh();
    }

protected:
    void reject() override { m_shared.cancel = true; }

private:
    void refresh() {
        {
            const std::lock_guard lock(m_shared.statusLock);
            m_status->setText(m_shared.status);
            m_status->setVisible(!m_shared.status.isEmpty());
        }
        m_bar->setValue(m_shared.percent);
        m_processed->setText(QString("%1: %2").arg(m_counted).arg(m_shared.processed.load(), 12));
        m_percent->setText(QString("%1% Completed").arg(m_shared.percent.load()));
        if (m_shared.finished) accept();
    }

    SharedProgress& m_shared;
    QString m_counted;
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
    SharedProgress shared;
    std::thread worker([&] {
        job(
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
    if (!shared.finished) window.exec();
    worker.join();
}

} // namespace coreui
