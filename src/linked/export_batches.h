#pragma once

#include "linked/stock_export.h"
#include "store/data_file.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace linked {

// The writes of an export, part by part, in transactions over the linked files it
// writes, each ended after half a second: short enough that the linked program and
// other stations wait well under a second. Reports the whole-number percentage when it
// changes and at every commit; a run the user stops keeps the batches written.
//
// The run's counts hold only committed batches: a part is counted in pending() and
// moves to the run's counts when its batch is committed, so a batch the files refused
// is counted nowhere.
class ExportBatches {
public:
    ExportBatches(std::vector<store::DataFile*> files, long long total,
                  const ExportProgress& progress, ExportCounts& counts);
    ~ExportBatches();

    // Before a part's writes: a batch is started when none is open.
    store::Status beginPart();
    // What the batch in hand has done so far (all but `read`, which the run counts).
    ExportCounts& pending() { return m_pending; }
    // After each part (`part` its code): commits a full batch; `stop` when the user
    // stopped the run.
    store::Status endPart(const std::string& part, bool& stop);
    // Commits what is open (at the end, and after a stop). When the files refuse it,
    // the text says how many parts were not written.
    store::Status commit();

private:
    std::vector<store::DataFile*> m_files;
    long long m_total;
    const ExportProgress& m_progress;
    ExportCounts& m_counts;
    ExportCounts m_pending;
    long long m_inBatch = 0;
    std::unique_ptr<store::Transaction> m_transaction;
    std::chrono::steady_clock::time_point m_started;
    long long m_done = 0;
    int m_percent = -1;
};

// "Unable to open PATH: why".
std::string openProblem(const std::string& path, const store::Status& status);

} // namespace linked
