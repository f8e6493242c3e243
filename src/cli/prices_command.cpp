/*
 * Writes computed prices as CSV. run() parses the options and checks the price file, upgrading an
 * earlier layout. It then opens the file with a PriceCalculator and fills one string buffer that
 * starts with the header. With no codes it walks the whole CAT table in K_CODE order, flushing the
 * buffer in 64 KiB pieces. With codes it looks each one up once in sorted order, or follows its
 * supersession chain, and collects failures into the exit code.
 */
#include "cli/prices_command.h"

#include "catalogue/supersession_chain.h"
#include "cli/csv.h"
#include "cli/price_file_argument.h"
#include "pricing/price_calculator.h"
#include "runtime/picture.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace cli {
namespace {

// CODE and DESC, then one column per value that appendValues takes from PriceGroup::values(). The
// names here must stay in the same order and count as those values.
constexpr const char* kHeader = "CODE,DESC,SELL_1_INC,SELL_2_INC,SELL_3_INC,SELL_4_INC,SELL_5_INC,"
                                "SELL_6_INC,SELL_1_EX,SELL_2_EX,"
                                "SELL_3_EX,SELL_4_EX,SELL_5_EX,SELL_6_EX,SELL_1_TAX,SELL_2_TAX,"
                                "SELL_3_TAX,SELL_4_TAX,SELL_5_TAX,"
                                "SELL_6_TAX,COST_EX,COST_INC,COST_TAX,DISC_VALUE,MARKUP_VALUE\n";

struct Options {
    std::string priceFile;
    std::vector<std::string> codes;
    // Passed to the PriceCalculator; --no-matrix turns it off.
    bool matrix = true;
    bool follow = false;
};

bool parse(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-matrix")
            options.matrix = false;
        else if (args[i] == "--follow")
            options.follow = true;
        else if (args[i] == "--code" && i + 1 < args.size())
            options.codes.push_back(args[++i]);
        else if (options.priceFile.empty() && args[i].rfind("--", 0) != 0)
            options.priceFile = args[i];
        else
            return false;
    }
    // --follow only works on named codes, so --follow without any --code is a usage error.
    return !options.priceFile.empty() && (!options.follow || !options.codes.empty());
}

void appendValues(std::string& out, const core::CatRecord& part, const core::PriceGroup& prices) {
    appendCsvField(out, part.CODE);
    out += ',';
    appendCsvField(out, part.DESC);
    for (const double value : prices.values()) {
        out += ',';
        runtime::appendShortestText(out, value);
    }
}

void appendRow(std::string& out, const core::CatRecord& part, const core::PriceGroup& prices) {
    appendValues(out, part, prices);
    out += '\n';
}

// The row of the part that replaces `code` in the end, with the codes it replaces
// ("A>B") in SUPERSEDED_FROM; a chain that loops or names a missing part is told on
// `err` and gives the last part it found.
int appendFollowed(std::string& out, std::ostream& err, core::PriceFile& file,
                   core::PriceCalculator& calculator, const std::string& code) {
    // An empty chain means no part with this code was found at all.
    const core::SupersessionChain chain = core::followSupersession(file, calculator, code);
    if (chain.links.empty()) {
        err << "no part " << code << " in the price file\n";
        return kRefused;
    }
    auto& cat = file.CAT;
    // CAT is cleared and fetched again through K_CODE by the chain's last code, so that CAT.record
    // holds that part when its values are calculated.
    cat.clear();
    cat.record.CODE = chain.current().code;
    if (!cat.get(cat.key("K_CODE"))) return kError;
    appendValues(out, cat.record, calculator.calculate(cat.record));
    std::string from;
    // Every link but the last is joined with '>', so links A, B, C give "A>B" on C's row. A part
    // that is not superseded gets an empty field.
    for (std::size_t i = 0; i + 1 < chain.links.size(); ++i)
        from += (from.empty() ? "" : ">") + chain.links[i].code;
    out += ',';
    appendCsvField(out, from);
    out += '\n';
    // The row is written even when the chain stops early, so a broken chain still shows the last
    // part found, yet the code is refused.
    if (chain.end == core::SupersessionChain::End::Current) return kDone;
    err << "supersession of " << code << " stops: " << chain.describe() << '\n';
    return kRefused;
}

// Writes in large pieces: a million rows go out as a stream, not line by line.
void flushIfFull(std::string& buffer, std::ostream& out) {
    // 1 << 16 is 65536 bytes; below that size the rows keep gathering in memory.
    if (buffer.size() < (1 << 16)) return;
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    buffer.clear();
}

} // namespace

int PricesCommand::run(const std::vector<std::string>& args, Streams streams) {
    Options options;
    if (!parse(args, options)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    if (const int unusable = usePriceFileArgument(options.priceFile, streams.err);
        unusable != kDone)
        return unusable;
    core::TableContext context;
    core::PriceFile file(context, options.priceFile);
    core::PriceCalculator calculator(file, options.matrix);
    std::string buffer = kHeader;
    // The new column name goes before the header's final newline, so it stays on the header line.
    if (options.follow) buffer.insert(buffer.size() - 1, ",SUPERSEDED_FROM");
    auto& cat = file.CAT;
    int result = kDone;
    if (options.codes.empty()) {
        cat.table().file().setQuickScan(true);
        cat.setKey(cat.key("K_CODE"));
        store::Status status;
        // Status converts to false on the first failed read. kNoMoreRecords is the normal end of
        // the table; any other code is reported as a read error after the rows already buffered.
        while ((status = cat.next())) {
            appendRow(buffer, cat.record, calculator.calculate(cat.record));
            flushIfFull(buffer, streams.out);
        }
        if (status.code != store::kNoMoreRecords) {
            streams.err << "reading " << core::tableLabel(file.names.CAT) << ": " << status.text
                        << '\n';
            result = kError;
        }
    } else {
        // Sorting and removing duplicates gives code order and one row per code, so --code B
        // --code A --code B prints A, then B.
        std::sort(options.codes.begin(), options.codes.end());
        options.codes.erase(std::unique(options.codes.begin(), options.codes.end()),
                            options.codes.end());
        for (const auto& code : options.codes) {
            if (options.follow) {
                // std::max keeps the highest result seen, so one failing chain decides the exit
                // code even when later codes succeed.
                result =
                    std::max(result, appendFollowed(buffer, streams.err, file, calculator, code));
                continue;
            }
            cat.clear();
            cat.record.CODE = code;
            if (cat.get(cat.key("K_CODE"))) {
                appendRow(buffer, cat.record, calculator.calculate(cat.record));
            } else {
                streams.err << "no part " << code << " in " << options.priceFile << '\n';
                result = kRefused;
            }
        }
    }
    // Whatever remains in the buffer goes out here, including the bare header when no row was
    // written.
    streams.out << buffer;
    streams.out.flush();
    return result;
}

} // namespace cli
