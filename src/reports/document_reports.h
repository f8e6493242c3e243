#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QPagedPaintDevice;

namespace reports {

// Called with the rows done and the whole-number percentage; false cancels the report.
using ReportProgress = std::function<bool(long long done, int percent)>;

// What a report run came to: an empty error when every page was drawn.
struct ReportOutcome {
    std::string error;
    bool cancelled = false;
    int pages = 0;
};

// The purchase order `docno` on `device`.
ReportOutcome printOrder(std::int64_t docno, QPagedPaintDevice& device,
                         const ReportProgress& progress);

// What the estimate's options window leaves out.
struct EstimatePrintOptions {
    bool noHeader = false, noCodes = false, noAmounts = false, noGst = false;
};
// The options as the control record's print options (positions 6 to 9) set them.
EstimatePrintOptions estimateOptionsFromControl();
// The estimate `docno` on `device`.
ReportOutcome printEstimate(std::int64_t docno, const EstimatePrintOptions& options,
                            QPagedPaintDevice& device, const ReportProgress& progress);

} // namespace reports
