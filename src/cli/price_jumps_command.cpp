/*
 * Lists the price moves of one import as CSV. run() parses the arguments into a Request and checks
 * the price file, upgrading it if needed. It then asks the import engine for the moves above a
 * threshold, writes them on stdout, and ends with a summary line on stderr. The Request defaults
 * stand for "not given": an id of 0 and a negative percent, which run() replaces from the program
 * settings.
 */
#include "cli/price_jumps_command.h"

#include "cli/csv.h"
#include "cli/price_file_argument.h"
#include "import/engine/price_jumps.h"
#include "pricefile/app_paths.h"
#include "runtime/picture.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace cli {
namespace {

struct Request {
    std::string priceFile;
    std::int32_t id = 0;
    // -1 marks "not given". parse only stores values from 0 to 1000, so any negative value left
    // here means the settings default is used.
    double percent = -1;
};

template <class Number> bool number(const std::string& text, Number& value, Number highest) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars must consume the whole text, so "12x" or an empty argument fails. The range check
    // then keeps the value within 0..highest, so a percent of 1500 or -5 is rejected.
    return error == std::errc() && stop == end && value >= 0 && value <= highest;
}

bool parse(const std::vector<std::string>& args, Request& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--import" && hasValue) {
            // An explicit --import 0 is refused, because 0 is the value the Request keeps when no
            // import is named.
            if (!number(args[++i], request.id, INT32_MAX) || request.id == 0) return false;
        } else if (args[i] == "--percent" && hasValue) {
            if (!number(args[++i], request.percent, 1000.0)) return false;
        } else if (request.priceFile.empty() && args[i].rfind("--", 0) != 0) {
            request.priceFile = args[i];
        } else {
            return false;
        }
    }
    return !request.priceFile.empty();
}

void appendJump(std::string& out, const import::PriceJump& jump) {
    appendCsvField(out, jump.code);
    out += ',' + jump.field + ',';
    runtime::appendShortestText(out, jump.before);
    out += ',';
    runtime::appendShortestText(out, jump.after);
    out += ',';
    // An infinite percent is written as "new". Other percents are rounded to two decimals, so
    // 12.3456 prints as 12.35.
    if (std::isinf(jump.percent))
        out += "new";
    else
        runtime::appendShortestText(out, std::round(jump.percent * 100) / 100);
    out += '\n';
}

} // namespace

int PriceJumpsCommand::run(const std::vector<std::string>& args, Streams streams) {
    Request request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(request.priceFile, streams.err);
        unusable != kDone)
        return unusable;
    if (request.percent < 0)
        request.percent = import::reportedJumpPercent(core::appPaths().programIni);
    import::ImpLogRecord entry;
    std::vector<import::PriceJump> jumps;
    if (const store::Status found =
            import::importPriceJumps(request.priceFile, request.id, request.percent, entry, jumps);
        !found) {
        streams.err << request.priceFile << ": " << found.text << '\n';
        // Any failed lookup is reported as kRefused, not kError.
        return kRefused;
    }
    std::string out = "CODE,FIELD,OLD,NEW,PERCENT\n";
    for (const import::PriceJump& jump : jumps)
        appendJump(out, jump);
    streams.out << out;
    streams.err << "import " << entry.ID << " (" << entry.SOURCE << "): " << jumps.size()
                << " prices moved more than " << request.percent << "%\n";
    return kDone;
}

} // namespace cli
