/*
 * Builds the text and message box an import ends with: the counts line, each warning on its own
 * line, and a title and icon chosen from the outcome.
 */
#include "import/engine/import_summary.h"

namespace import {

std::string countsLine(const ImportCounts& counts) {
    return "read " + std::to_string(counts.read) + " added " + std::to_string(counts.added) +
           " replaced " + std::to_string(counts.replaced) + " skipped " +
           std::to_string(counts.skipped);
}

std::string warningLine(const std::string& warning) {
    return "warning: " + warning;
}

std::string importSummary(const ImportCounts& counts, const std::vector<std::string>& warnings) {
    std::string summary = countsLine(counts);
    for (const std::string& warning : warnings)
        summary += '\n' + warningLine(warning);
    return summary;
}

runtime::Message importEndMessage(const ImportOutcome& outcome) {
    const std::string summary = importSummary(outcome.counts, outcome.warnings);
    // A failed status comes first, puts the store's text above the summary and uses the critical
    // icon.
    if (!outcome.status)
        return {"Import Error", "Error: " + outcome.status.text + "\n\n" + summary, runtime::Ok,
                runtime::Ok, runtime::Icon::Critical};
    // Any warning turns a completed or cancelled import's icon into a warning.
    const runtime::Icon icon =
        outcome.warnings.empty() ? runtime::Icon::Information : runtime::Icon::Warning;
    return {outcome.cancelled ? "Import Cancelled" : "Import Completed", summary, runtime::Ok,
            runtime::Ok, icon};
}

} // namespace import
