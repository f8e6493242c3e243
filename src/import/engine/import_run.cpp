/*
 * Runs a real import: each source record is built and queued in an ImportWriter, which flush then
 * writes in committed batches. An ImportLog is opened with the source, handed the running counts
 * before each commit and closed with the end state, after which older history is pruned.
 * FlatSource adapts the fixed-width reader to RecordSource, and recordImportDate notes the import
 * date in the program INI file.
 */
#include "import/engine/import_run.h"

#include "import/engine/import_log.h"
#include "import/engine/unread_prices.h"
#include "pricefile/app_paths.h"
#include "pricefile/price_file.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace import {
namespace {

// Of the bar, the share of reading the source; writing the sorted records takes the rest.
constexpr double kReadingShare = 30;

} // namespace

ImportOutcome runImport(const std::string& priceFile, RecordSource& source, const ImportMap& map,
                        const ImportOptions& options, const ProgressCallback& progress) {
    ImportOutcome outcome;
    core::TableContext context;
    const core::PriceFileNames names = core::setPriceFileNames(priceFile);
    core::OpenedTable<core::CatRecord> cat(context, names.CAT, core::catLayout());
    const ImportPlan plan(map);
    ImportWriter writer(cat, plan, options);
    ImportLog log(context, cat);
    // The log is opened before anything is queued; if it fails, nothing is read and the counts
    // stay empty.
    if (outcome.status = log.open(source.description()); !outcome.status) return outcome;
    std::vector<std::string> fields;
    long long processed = 0;
    // Runs just before each commit with the running totals, so each batch carries its log counts;
    // a failure here rolls that batch back.
    writer.beforeCommit([&log, &processed](const ImportCounts& counts) {
        return log.recordCounts(counts, processed);
    });
    UnreadPrices unread;
    long long sourceRecord = 0;
    while (outcome.status && (options.maxRecords <= 0 || processed < options.maxRecords) &&
           source.next(fields)) {
        if (++sourceRecord == 1 && options.skipFirst) continue;
        unread.check(fields, plan, sourceRecord);
        // The empty-destination set is worked out only when some destination may be left as it is.
        outcome.status = writer.add(buildRecord(fields, plan, options),
                                    options.emptyLeaves.any()
                                        ? emptyDestinations(fields, plan) & options.emptyLeaves
                                        : FieldSet{});
        ++processed;
        if (processed % kProgressEvery == 0 && progress &&
            !progress({processed, static_cast<int>(source.fraction() * kReadingShare)})) {
            outcome.cancelled = true;
            break;
        }
    }
    // A cancel while reading still writes the records read before it, as a record-by-
    // record import would have; a cancel while writing stops at the next commit.
    const bool cancelledReading = outcome.cancelled;
    // After a cancel while reading, the callback returns true without asking progress, so all the
    // records read are written; otherwise progress can stop the writing, and no queued records
    // count as all written.
    if (outcome.status)
        outcome.status = writer.flush([&](std::int64_t written, std::int64_t queued) {
            const double share =
                queued ? static_cast<double>(written) / static_cast<double>(queued) : 1;
            return !progress || cancelledReading ||
                   progress({processed,
                             static_cast<int>(kReadingShare + share * (100 - kReadingShare))});
        });
    // Set by a cancel in either phase.
    outcome.cancelled = outcome.cancelled || writer.stopped();
    outcome.counts = writer.counts();
    // The writer counts only added, replaced and skipped; the records read come from this loop.
    outcome.counts.read = processed;
    for (std::string warning : {source.warning(), unread.warning()})
        if (!warning.empty()) outcome.warnings.push_back(std::move(warning));
    const char* state = !outcome.status ? "failed" : outcome.cancelled ? "cancelled" : "completed";
    // The log is closed even after a failure; its own error replaces the status only when the
    // import succeeded, so the first error is kept.
    store::Status logged =
        log.close(state, outcome.counts, processed, keptChangeSets(core::appPaths().programIni));
    // Old history is pruned only when closing the log worked.
    if (logged)
        logged = log.history().forgetOlderThan(core::historyKeptDays(core::appPaths().programIni));
    if (outcome.status) outcome.status = logged;
    return outcome;
}

FlatSource::FlatSource(const std::string& path, EndOfRecord end, bool oem,
                       std::vector<SourceField> fields)
    : m_path(path), m_reader(path, end, oem), m_fields(std::move(fields)) {
    // Sorted by SEQ so that the last field has the largest number, which sizes each record.
    std::sort(m_fields.begin(), m_fields.end(),
              [](const SourceField& a, const SourceField& b) { return a.SEQ < b.SEQ; });
}

bool FlatSource::next(std::vector<std::string>& fields) {
    if (!m_reader.next(m_line)) return false;
    // The texts are assigned in place, so their buffers serve every record.
    fields.resize(m_fields.empty() ? 0 : static_cast<std::size_t>(m_fields.back().SEQ));
    for (auto& text : fields)
        text.clear();
    for (const auto& field : m_fields)
        if (field.SEQ > 0)
            fields[static_cast<std::size_t>(field.SEQ - 1)].assign(
                fieldText(m_line, field.STARTPOS, field.LENGTH));
    return true;
}

std::string recordImportDate(const std::string& programIni, const std::string& priceFile) {
    runtime::IniFile ini(programIni);
    // The key is the file name alone, without its folder; the value is today's day number.
    ini.set("LastImported", std::filesystem::path(priceFile).filename().string(),
            std::to_string(runtime::today()));
    const std::string error = ini.saveError();
    return error.empty() ? "" : "the import is stored, but its date could not be noted in " + error;
}

} // namespace import
