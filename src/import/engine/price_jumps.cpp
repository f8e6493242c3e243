/*
 * Finds which list and cost prices one import moved by more than a given per cent, and reads the
 * per cent the report starts with from the program INI file. The import is picked from the price
 * file's import log. Its price history is read for the entry's source between the times it started
 * and ended. Each change goes through jumped, which filters it and measures it.
 */
#include "import/engine/price_jumps.h"

#include "pricefile/price_file.h"
#include "runtime/ini_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace import {
namespace {

// Far enough ahead for an import that has not closed its entry.
constexpr const char* kNoEnd = "9999-12-31 23:59:59";

// Fills `jump` for a LIST or COST change and says whether it counts. The per cent is taken against
// the size of the old price, so a fall from -10 to -20 is -100. For example, 50 to 60 moves 10,
// and 10 / 50 * 100 = 20.
bool jumped(const core::PrhRecord& change, double percent, PriceJump& jump) {
    if (change.FIELD != "LIST" && change.FIELD != "COST") return false;
    jump = {change.CODE, change.FIELD, change.OLD, change.NEW, 0};
    const double moved = change.NEW - change.OLD;
    // From 0 there is no ratio, so any move counts, as plus or minus infinity by its direction. A
    // change from 0 to 0 is not a jump.
    if (change.OLD == 0) {
        jump.percent = std::copysign(std::numeric_limits<double>::infinity(), moved);
        return moved != 0;
    }
    jump.percent = moved / std::fabs(change.OLD) * 100;
    // Strictly greater: a move of exactly `percent` is left out.
    return std::fabs(jump.percent) > percent;
}

} // namespace

store::Status importPriceJumps(const std::string& priceFile, std::int32_t id, double percent,
                               ImpLogRecord& entry, std::vector<PriceJump>& jumps) {
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    ImportLog log(context, file.CAT);
    const auto entries = log.entries();
    // With id 0 the first entry the log gives matches, whatever its number.
    const auto found = std::find_if(entries.begin(), entries.end(), [id](const auto& candidate) {
        return id == 0 || candidate.ID == id;
    });
    if (found == entries.end())
        return store::makeStatus(store::kRecordNotFound, id == 0
                                                             ? std::string("no import yet")
                                                             : "no import " + std::to_string(id));
    entry = *found;
    jumps.clear();
    // An empty ENDED leaves the window open up to kNoEnd, so every change from the start on is
    // taken.
    const std::string to = entry.ENDED.empty() ? kNoEnd : entry.ENDED;
    PriceJump jump;
    for (const core::PrhRecord& change : log.history().between(entry.SOURCE, entry.STARTED, to))
        if (jumped(change, percent, jump)) jumps.push_back(jump);
    // The sign is ignored, so -30 comes before +20. Being stable, jumps of equal size keep the
    // order the history gave them.
    std::stable_sort(jumps.begin(), jumps.end(), [](const PriceJump& a, const PriceJump& b) {
        return std::fabs(a.percent) > std::fabs(b.percent);
    });
    return {};
}

double reportedJumpPercent(const std::string& programIni) {
    const double percent =
        std::atof(runtime::IniFile(programIni).get("History", "ReportPercent", "10").c_str());
    // atof gives 0 for text that is not a number, and then every nonzero move is reported.
    return std::clamp(percent, 0.0, 1000.0);
}

} // namespace import
