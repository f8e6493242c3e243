/*
 * Runs the history command: it reads the price file and the code from the arguments, checks that
 * the price file can be used, opens the file and its price history in one TableContext, and writes
 * the changes recorded for that code as CSV. The whole CSV text is built in one string and written
 * to the output stream once.
 */
#include "cli/history_command.h"

#include "cli/csv.h"
#include "cli/price_file_argument.h"
#include "pricefile/price_file.h"
#include "pricefile/price_history.h"
#include "runtime/picture.h"

#include <ostream>

namespace cli {
namespace {

// Takes the price file and --code once each, in either order. A second price file, a second
// --code, --code as the last word, or any other word starting with -- makes it false. Example:
// "prices.dat --code A1" gives priceFile prices.dat and code A1, while "--code A1" alone is false.
bool parse(const std::vector<std::string>& args, std::string& priceFile, std::string& code) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--code" && i + 1 < args.size() && code.empty())
            code = args[++i];
        else if (priceFile.empty() && args[i].rfind("--", 0) != 0)
            priceFile = args[i];
        else
            return false;
    }
    return !priceFile.empty() && !code.empty();
}

} // namespace

int HistoryCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::string priceFile, code;
    if (!parse(args, priceFile, code)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    // Any status other than kDone from the check becomes this command's exit status.
    if (const int unusable = usePriceFileArgument(priceFile, streams.err); unusable != kDone)
        return unusable;
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    core::PriceHistory history(context, file.CAT);
    std::string out = "CHANGED,SOURCE,STATION,FIELD,OLD,NEW\n";
    for (const core::PrhRecord& change : history.of(code)) {
        // The four text columns go through appendCsvField; OLD and NEW are written with
        // runtime::appendShortestText instead.
        for (const std::string* text :
             {&change.CHANGED, &change.SOURCE, &change.STATION, &change.FIELD}) {
            appendCsvField(out, *text);
            out += ',';
        }
        runtime::appendShortestText(out, change.OLD);
        out += ',';
        runtime::appendShortestText(out, change.NEW);
        out += '\n';
    }
    streams.out << out;
    return kDone;
}

} // namespace cli
