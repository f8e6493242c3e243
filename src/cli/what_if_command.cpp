/*
 * Works out what rate changes would do to prices, writing nothing. parse collects CODE:RATE
 * changes for the markup, discount and tax tables. run() then checks that the price file is there
 * and already in the current layout, and builds assumptions from the file and the changes.
 * rateProblem may veto those assumptions; otherwise core::whatIf summarises them, and run() prints
 * plain lines followed by CSV of the parts that move most.
 */
#include "cli/what_if_command.h"

#include "cli/csv.h"
#include "cli/price_file_argument.h"
#include "pricing/rate_bounds.h"
#include "pricing/what_if.h"
#include "runtime/picture.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

namespace cli {
namespace {

// Rates are per cents: anything beyond this is a typing error, not a rate.
constexpr double kLargestRate = 10'000;

bool parseChange(core::RateChange::Table table, const std::string& text,
                 std::vector<core::RateChange>& changes) {
    // rfind takes the last colon, so the rate is whatever follows it, and the code before it must
    // be 1 to 5 characters. For example, "GST:12.5" gives code GST and rate 12.5, while ":5" or
    // "TOOLONG:5" fail.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > 5) return false;
    double rate = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + colon + 1, end, rate);
    // The rate must fill the rest of the text and be finite, within -10000 to 10000; negative
    // rates are accepted.
    if (error != std::errc() || stop != end || !std::isfinite(rate) ||
        std::fabs(rate) > kLargestRate)
        return false;
    changes.push_back({table, text.substr(0, colon), rate});
    return true;
}

bool parse(const std::vector<std::string>& args, std::string& priceFile,
           std::vector<core::RateChange>& changes) {
    // Each flag may repeat, so several codes of one table can change in one run.
    static const std::map<std::string, core::RateChange::Table> tables{
        {"--markup", core::RateChange::Table::Markup},
        {"--discount", core::RateChange::Table::Discount},
        {"--tax", core::RateChange::Table::Tax}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto table = tables.find(args[i]);
        if (table != tables.end() && i + 1 < args.size()) {
            if (!parseChange(table->second, args[++i], changes)) return false;
        } else if (priceFile.empty() && args[i].rfind("--", 0) != 0) {
            priceFile = args[i];
        } else {
            return false;
        }
    }
    // At least one change is needed; a what-if with no change is a usage error.
    return !priceFile.empty() && !changes.empty();
}

// Two decimals, no grouping: the figures are read by scripts too.
std::string twoDecimals(double value) {
    char text[32];
    // %.2f rounds to two decimals with a plain point, so 3.14159 prints as "3.14".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

int WhatIfCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::string priceFile;
    std::vector<core::RateChange> changes;
    if (!parse(args, priceFile, changes)) {
        streams.err << "usage: pricedex-cli " << usage() << " (RATE a per cent)\n";
        return kRefused;
    }
    // The file must already be in the current layout, because this command changes nothing, not
    // even by upgrading.
    if (const int unusable = checkPriceFileUnchanged(priceFile, streams.err); unusable != kDone)
        return unusable;
    const core::WhatIfAssumptions assumptions = core::rateAssumptions(priceFile, changes);
    if (const std::string problem = core::rateProblem(assumptions); !problem.empty()) {
        streams.err << problem << '\n';
        return kRefused;
    }
    const core::WhatIfSummary summary = core::whatIf(priceFile, assumptions);
    if (!summary.status) {
        streams.err << "reading " << priceFile << ": " << summary.status.text << '\n';
        return kError;
    }
    std::string out = "parts " + std::to_string(summary.parts) + " changed " +
                      std::to_string(summary.changed) + '\n';
    // One line per sell price in meanChange, numbered from 1.
    for (std::size_t sell = 0; sell < summary.meanChange.size(); ++sell)
        out += "sell " + std::to_string(sell + 1) + " mean " +
               twoDecimals(summary.meanChange[sell]) + " largest " +
               twoDecimals(summary.largestChange[sell]) + '\n';
    out += "CODE,OLD,NEW,PERCENT\n";
    for (const core::PriceMove& move : summary.movers) {
        appendCsvField(out, move.code);
        out += ',';
        runtime::appendShortestText(out, move.before);
        out += ',';
        runtime::appendShortestText(out, move.after);
        out += ',' + twoDecimals(move.percent) + '\n';
    }
    streams.out << out;
    return kDone;
}

} // namespace cli
