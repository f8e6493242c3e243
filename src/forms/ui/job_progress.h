#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace coreui {

struct ProgressTexts {
    QString title;          // "Importing Records"
    QString counted;        // "Records processed"
    QString completed = {}; // "Process Completed": shown when a job says it did all its work
};

// Called by a job now and then with what it has done; false asks it to stop.
using JobProgress = std::function<bool(long long processed, int percent)>;

// Runs `job` on a worker thread while a window titled `texts.title` shows what the
// job reports: the count and the percentage. "&Cancel" makes the callback return
// false; the job decides what a cancel keeps. Returns when the job ends.
void runWithProgress(const ProgressTexts& texts, const std::function<void(const JobProgress&)>& job,
                     QWidget* parent);
// The same with a line of text the job sets as it goes (the stage it is in, the record
// it is on); may be called from the job's thread.
using JobStatus = std::function<void(const QString&)>;
void runWithProgress(const ProgressTexts& texts,
                     const std::function<void(const JobProgress&, const JobStatus&)>& job,
                     QWidget* parent);

// The same for a job that returns whether it did all its work. When it did, the
// percentage gives way to `texts.completed`, on view for a moment before the window
// closes, so that a run too short to watch still says how it ended.
using CompletingJob = std::function<bool(const JobProgress&, const JobStatus&)>;
void runToCompletion(const ProgressTexts& texts, const CompletingJob& job, QWidget* parent);

} // namespace coreui
