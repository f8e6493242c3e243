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
class ExportBatches {
public:
    ExportBatches(std::vector<store::DataFile*> files, long long total,
                  const ExportProgress& progress);
    ~ExportBatches();

    // Before a part's writes: a batch is started when none is open.
    store::Status beginPart();
    // After each part: commits a full batch; `stop` when the user stopped the run.
    store::Status endPart(bool& stop);
    // Commits what is open (at the end, and after a stop).
    store::Status commit();

private:
    std::vector<store::DataFile*> m_files;
    long long m_total;
    const ExportProgress& m_progress;
    std::unique_ptr<store::Transaction> m_transaction;
    std::chrono::steady_clock::time_point m_started;
    long long m_done = 0;
    int m_percent = -1;
};

// "Unable to open PATH: why".
std::string openProblem(const std::string& path, const store::Status& status);

} // namespace linked
