#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace coreui {

struct ProgressTexts {
    QString title;   // "Importing Records"
    QString counted; // "Records processed"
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

} // namespace coreui
