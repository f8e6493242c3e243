/*
 * Implements find. parse takes the search text and an optional --limit, PartSearch runs over every
 * price file of the data folder, and the rows come out as CSV under a fixed header. A problem with
 * one file goes to stderr, and the command fails only when every file had one.
 */
#include "cli/find_command.h"

#include "cli/csv.h"
#include "cli/number_argument.h"
#include "finder/part_search.h"
#include "finder/price_files_to_search.h"
#include "runtime/picture.h"

#include <ostream>

namespace cli {
namespace {

constexpr const char* kHeader = "PRICE_FILE,CODE,DESC,SELL_1,COST,ON_HAND,SUPERSEDED_BY\n";
// More rows than any screen shows, fewer than would make a search slow.
constexpr int kMostRows = 100000;

struct Options {
    std::string text;
    // Without --limit the search's own row count applies.
    int limit = finder::kRowsPerSearch;
};

bool parse(const std::vector<std::string>& args, Options& options) {
    bool haveText = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--limit") {
            if (i + 1 >= args.size() || !readNumber(args[++i], options.limit, 1, kMostRows))
                return false;
        } else if (args[i].rfind("--", 0) == 0 || haveText) {
            return false;
        } else {
            options.text = args[i];
            haveText = true;
        }
    }
    return haveText;
}

void appendRow(std::string& out, const finder::FoundPart& part) {
    // The columns follow kHeader's order, and each text field is quoted only when needed.
    for (const std::string* text : {&part.supplier, &part.code, &part.desc}) {
        appendCsvField(out, *text);
        out += ',';
    }
    for (const double value : {part.sell1, part.cost, part.onHand}) {
        runtime::appendShortestText(out, value);
        out += ',';
    }
    appendCsvField(out, part.supersededBy);
    out += '\n';
}

} // namespace

int FindCommand::run(const std::vector<std::string>& args, Streams streams) {
    Options options;
    if (!parse(args, options)) {
        streams.err << "usage: pricedex-cli " << usage() << " (N from 1 to " << kMostRows << ")\n";
        return kRefused;
    }
    const std::vector<std::string> files = finder::dataFolderPriceFiles();
    if (files.empty()) {
        streams.err << "no price file in the data folder\n";
        return kRefused;
    }
    finder::PartSearch search(files);
    const std::vector<finder::FoundPart> rows = search.find(options.text, options.limit);
    for (const auto& problem : search.problems())
        streams.err << problem << '\n';
    // Output is withheld only when every price file reported a problem; when some fail, the rows
    // of the others are still printed.
    if (search.problems().size() == files.size()) return kError;
    std::string out = kHeader;
    for (const auto& row : rows)
        appendRow(out, row);
    streams.out << out;
    streams.out.flush();
    return kDone;
}

} // namespace cli
