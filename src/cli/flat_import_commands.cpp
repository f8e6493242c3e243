/*
 * Runs analyse-flat and the flat, delimited and workbook imports. An import parses its arguments
 * into a FlatImportRequest. runImportCommand then gathers the source fields: from the file for
 * delimited files and workbooks, or from --fields or a saved layout for flat files. It builds the
 * map from --map or a saved map plus overrides, checks the source and the price file, and opens
 * the RecordSource for the kind. A dry run previews against a price file left unchanged; otherwise
 * the import is written and reported.
 */
#include "cli/flat_import_commands.h"

#include "cli/import_date.h"
#include "cli/import_summary.h"
#include "cli/number_argument.h"
#include "cli/price_file_argument.h"
#include "import/delimited/csv_detect.h"
#include "import/delimited/csv_source.h"
#include "import/workbooks/excel_source.h"
#include "import/fixed_width/flat_analysis.h"
#include "import/engine/import_preview.h"
#include "import/engine/import_run.h"
#include "import/engine/saved_maps.h"
#include "import/engine/source_sample.h"
#include "pricefile/app_paths.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <ostream>
#include <sstream>

namespace cli {
namespace {

// With the default bounds, any non-negative int is accepted; callers narrow the range where they
// need to.
bool readInt(const std::string& text, int& value, int low = 0,
             int high = std::numeric_limits<int>::max()) {
    return readNumber(text, value, low, high);
}

// Positions and lengths of a field lie within the longest record read.
constexpr int kLongestRecord = static_cast<int>(import::FlatReader::kRecordLimit);

// Anything other than the three lowercase names is refused, and `end` is then left unchanged.
bool readEol(const std::string& text, import::EndOfRecord& end) {
    if (text == "crlf")
        end = import::EndOfRecord::CrLf;
    else if (text == "cr")
        end = import::EndOfRecord::Cr;
    else if (text == "lf")
        end = import::EndOfRecord::Lf;
    else
        return false;
    return true;
}

// Empty items are kept: "1:2,,3:4" gives three items with an empty middle one, which readFields
// then refuses.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}

// "START:LENGTH,..." as fields numbered 1 upward.
bool readFields(const std::string& text, std::vector<import::SourceField>& fields) {
    for (const auto& item : splitList(text)) {
        const std::size_t colon = item.find(':');
        import::SourceField field;
        // Fields are numbered in list order, so "1:10,11:5" gives field 1 at position 1 with
        // length 10 and field 2 at position 11 with length 5.
        field.SEQ = static_cast<int>(fields.size()) + 1;
        if (colon == std::string::npos ||
            !readInt(item.substr(0, colon), field.STARTPOS, 1, kLongestRecord) ||
            !readInt(item.substr(colon + 1), field.LENGTH, 1, kLongestRecord))
            return false;
        fields.push_back(field);
    }
    // An empty list yields no fields and is refused.
    return !fields.empty();
}

// "DEST=SOURCE,..." onto the map: each destination once, each source one of the fields.
bool readMapping(const std::string& text, import::ImportMap& map, std::ostream& err) {
    // Holds the destinations already used, so that a destination given twice is refused; one
    // source may still feed several destinations.
    std::vector<int> mapped;
    for (const auto& item : splitList(text)) {
        const std::size_t equals = item.find('=');
        int source = 0;
        // Without '=' the destination is 0, which is refused below in the same way as an unknown
        // name.
        const int destination =
            equals == std::string::npos ? 0 : import::destinationNumber(item.substr(0, equals));
        // Source numbers start at 1.
        if (destination == 0 || !readInt(item.substr(equals + 1), source, 1)) {
            err << "--map wants DEST=SOURCE,... with a destination name or number 1-23: " << item
                << '\n';
            return false;
        }
        // The source must be one of the map's fields; the message also gives how many fields there
        // are.
        if (!map.source(source)) {
            err << "--map " << item << ": there is no source field " << source << " (there are "
                << map.sources.size() << ")\n";
            return false;
        }
        if (std::find(mapped.begin(), mapped.end(), destination) != mapped.end()) {
            err << "--map " << item << ": " << import::destinationName(destination)
                << " is mapped twice\n";
            return false;
        }
        mapped.push_back(destination);
        map.map(source, destination);
    }
    return true;
}

// A tax rate: a plain number of per cent from 0 to 100.
bool readRate(const std::string& text, double& rate) {
    // Accepts, for example, 7.5, and refuses 150.
    return readNumber(text, rate, 0.0, 100.0);
}

// The source file checked before anything is read from it: a folder or binary data is
// refused; without --eol the record end the file uses is taken, and a --eol that
// the file does not use is warned about.
int checkSource(const std::string& path, bool eolGiven, import::EndOfRecord& end,
                std::ostream& err) {
    const import::SourceSample sample = import::sampleSource(path);
    if (const std::string problem = import::sourceProblem(sample, path); !problem.empty()) {
        err << problem << "; nothing was read\n";
        // A folder or a file that could be read but is unsuitable is refused; a file that could
        // not be read at all is an error.
        return sample.readable || sample.folder ? kRefused : kError;
    }
    // The record end found in the sample is used only when --eol was not given.
    if (sample.end && !eolGiven) end = *sample.end;
    // A given --eol is kept even when the file shows another record end; the mismatch only brings
    // a warning.
    if (const std::string warning = import::endOfRecordWarning(sample, path, end); !warning.empty())
        err << import::warningLine(warning) << '\n';
    return kDone;
}

enum class SourceKind { Flat, Csv, Excel };

struct FlatImportRequest {
    SourceKind kind = SourceKind::Flat;
    std::string source, priceFile, fieldList, mapping;
    std::string separator = "auto";
    bool noQuotes = false;
    bool skipFirstRow = false; // a workbook's
    import::CsvFormat csv;     // worked out once from the options and the file
    // 0 means that neither --layout nor --saved-map was given; both IDs start at 1.
    int layout = 0, savedMap = 0;
    std::vector<std::string> overrides;
    import::EndOfRecord end = import::EndOfRecord::CrLf;
    bool eolGiven = false;
    bool dryRun = false;
    import::ImportOptions options;
};

bool parseFlag(const std::string& arg, import::ImportOptions& options) {
    // Each plain flag sets one boolean of ImportOptions through a pointer to member.
    const std::pair<const char*, bool import::ImportOptions::*> flags[] = {
        {"--implied-decimals", &import::ImportOptions::assumeCents},
        {"--strip-zeros", &import::ImportOptions::stripZeros},
        {"--remove-spaces", &import::ImportOptions::removeSpaces},
        {"--group-to-markup", &import::ImportOptions::groupToMarkup},
        {"--group-to-discount", &import::ImportOptions::groupToDiscount},
        {"--oem", &import::ImportOptions::oemToAnsi}};
    // The comma expression sets the flag and returns true, so a matching flag never takes a value.
    for (const auto& [name, member] : flags)
        if (arg == name) return options.*member = true, true;
    // These two set their option to false rather than true.
    if (arg == "--keep-descriptions") return options.overwriteDescriptions = false, true;
    if (arg == "--blank-unmapped") return options.keepUnmapped = false, true;
    return false;
}

// --dry-run: what the import would do, the largest price changes and the warnings;
// the last line is the import's own summary line after "dry run: ".
int printPreview(const import::ImportPreview& preview, Streams streams) {
    streams.out << "would add " << preview.counts.added << ", change " << preview.changed
                << ", leave " << preview.unchanged << " unchanged, skip " << preview.counts.skipped
                << '\n';
    if (!preview.largest.empty()) streams.out << "largest price changes:\n";
    for (const auto& change : preview.largest) {
        char numbers[96];
        // Before and after are printed to two decimals and the change as a signed percentage to
        // one decimal, for example 10.00, 12.50 and +25.0%.
        std::snprintf(numbers, sizeof numbers, "%.2f\t%.2f\t%+.1f%%", change.before, change.after,
                      change.percent);
        streams.out << change.code << '\t' << import::destinationName(change.destination) << '\t'
                    << numbers << '\n';
    }
    printWarnings(streams.err, preview.warnings);
    streams.out << "dry run: ";
    printCounts(streams.out, preview.counts);
    return kDone;
}

bool parseValue(const std::string& arg, const std::string& value, FlatImportRequest& request) {
    const bool flat = request.kind == SourceKind::Flat;
    // Options of a flat file, or of a delimited file, make a request of another kind fail to
    // parse.
    if ((arg == "--fields" || arg == "--layout" || arg == "--eol") && !flat) return false;
    if (arg == "--separator" && request.kind != SourceKind::Csv) return false;
    // Options that only store their value fall through to return true; the checked ones return the
    // result of their check, for example --layout and --saved-map need 1 or more, and --max 0 or
    // more.
    if (arg == "--into")
        request.priceFile = value;
    else if (arg == "--fields")
        request.fieldList = value;
    else if (arg == "--map")
        request.mapping = value;
    else if (arg == "--override")
        request.overrides.push_back(value);
    else if (arg == "--separator") {
        // The name is stored before it is checked; a bad name fails the whole parse anyway.
        request.separator = value;
        return value == "comma" || value == "tab" || value == "semicolon" || value == "pipe" ||
               value == "auto";
    } else if (arg == "--layout")
        return readInt(value, request.layout, 1);
    else if (arg == "--saved-map")
        return readInt(value, request.savedMap, 1);
    else if (arg == "--max")
        return readInt(value, request.options.maxRecords);
    else if (arg == "--eol") {
        // Marked as given even when the value is then refused, which fails the parse.
        request.eolGiven = true;
        return readEol(value, request.end);
    } else if (arg == "--cost-includes-tax") {
        // Turns the option on and reads the rate in one step.
        request.options.costIncludesTax = true;
        return readRate(value, request.options.taxRate);
    } else
        return false;
    return true;
}

bool parse(const std::vector<std::string>& args, FlatImportRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Flags that take no value are checked first, so they never consume the next argument.
        if (parseFlag(args[i], request.options)) continue;
        if (args[i] == "--dry-run") {
            request.dryRun = true;
            continue;
        }
        // For a flat file, --skip-first falls through to parseValue, which does not know it, so
        // the parse fails.
        if (args[i] == "--skip-first" && request.kind != SourceKind::Flat) {
            // A delimited file drops its first record; a workbook starts at row 1.
            (request.kind == SourceKind::Csv ? request.options.skipFirst : request.skipFirstRow) =
                true;
            continue;
        }
        if (args[i] == "--no-quotes" && request.kind == SourceKind::Csv) {
            request.noQuotes = true;
            continue;
        }
        if (args[i].rfind("--", 0) == 0) {
            // Every other option takes the next argument as its value; one at the end of the line
            // fails the parse.
            if (i + 1 >= args.size() || !parseValue(args[i], args[i + 1], request)) return false;
            ++i;
        } else if (request.source.empty())
            request.source = args[i];
        else
            return false;
    }
    // A flat file needs exactly one of --fields and --layout: with both or neither, the two sides
    // compare equal and the request is refused.
    const bool oneFieldSource =
        request.kind != SourceKind::Flat || request.fieldList.empty() != (request.layout == 0);
    // In the same way, exactly one of --map and --saved-map must be given.
    const bool oneMapping = request.mapping.empty() != (request.savedMap == 0);
    return !request.source.empty() && !request.priceFile.empty() && oneFieldSource && oneMapping;
}

// The source fields and the map the request names; false after telling why.
int buildMap(const FlatImportRequest& request, import::ImportMap& map, std::ostream& err) {
    if (request.kind != SourceKind::Flat) {
        // The fields the file's first record (or row) offers.
    } else if (request.layout != 0) {
        if (!import::loadFlatLayout(request.layout, map.sources)) {
            err << "no saved flat layout " << request.layout << '\n';
            return kRefused;
        }
    } else if (!readFields(request.fieldList, map.sources)) {
        err << "--fields wants START:LENGTH,... with positions from 1\n";
        return kRefused;
    }
    if (request.savedMap != 0) {
        // Only prints a warning for each number it is given; a saved map that is missing
        // altogether is refused below.
        const auto missing = [&err](int number) {
            err << "No. " << number << ": source field not in this file; unlinked\n";
        };
        if (!import::loadImportMap(request.savedMap, map, missing)) {
            err << "no saved import map " << request.savedMap << '\n';
            return kRefused;
        }
    } else if (!readMapping(request.mapping, map, err)) {
        return kRefused;
    }
    // Each override splits at its first '=', so the text after it may hold further '=' signs or be
    // empty.
    for (const auto& item : request.overrides) {
        const std::size_t equals = item.find('=');
        const int destination =
            equals == std::string::npos ? 0 : import::destinationNumber(item.substr(0, equals));
        if (destination == 0) {
            err << "--override wants DEST=TEXT: " << item << '\n';
            return kRefused;
        }
        map.setOverride(destination, item.substr(equals + 1));
    }
    // The whole map is checked last, once the sources, the mapping and the overrides are all in
    // place.
    if (!map.anyMapped()) {
        err << "No Fields Selected!: map at least one source field to a destination\n";
        return kRefused;
    }
    return kDone;
}

} // namespace

int AnalyseFlatCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::string path;
    import::FlatAnalysisSettings settings;
    bool eolGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (args[i] == "--oem")
            settings.oem = true;
        else if (args[i] == "--eol" && hasValue)
            ok = eolGiven = readEol(args[++i], settings.end);
        else if (args[i] == "--max" && hasValue)
            ok = readInt(args[++i], settings.maxRecords, 1, 99999);
        else if (args[i] == "--fuzziness" && hasValue)
            ok = readInt(args[++i], settings.fuzziness, 0, 100);
        else if (path.empty() && args[i].rfind("--", 0) != 0)
            path = args[i];
        else
            ok = false;
        // A bad or extra argument clears the path and ends the loop, so every mistake leads to the
        // usage line. eolGiven turns true only when the --eol name was read.
        if (!ok) path.clear(), i = args.size();
    }
    if (path.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    // The same check an import makes: unsuitable sources are refused, and without --eol the
    // sampled record end is used.
    if (const int refused = checkSource(path, eolGiven, settings.end, streams.err);
        refused != kDone)
        return refused;
    // Each guessed field is printed as number, start, length and description, separated by tabs.
    for (const auto& field : import::analyseFlat(path, settings))
        streams.out << field.SEQ << '\t' << field.STARTPOS << '\t' << field.LENGTH << '\t'
                    << field.DESC << '\n';
    return kDone;
}

std::string ImportFlatCommand::usage() const {
    return "import-flat FILE --into PRICEFILE (--fields START:LENGTH,... | --layout ID) "
           "(--map DEST=SOURCE,... | --saved-map ID) [--override DEST=TEXT]... "
           "[--eol crlf|cr|lf] [--implied-decimals] [--strip-zeros] [--remove-spaces] "
           "[--keep-descriptions] [--cost-includes-tax RATE] [--group-to-markup] "
           "[--group-to-discount] [--blank-unmapped] [--max N] [--oem] [--dry-run]";
}

namespace {

// The separator a --separator name stands for; 0 for "auto".
char separatorNamed(const std::string& name) {
    if (name == "comma") return ',';
    if (name == "tab") return '\t';
    if (name == "semicolon") return ';';
    if (name == "pipe") return '|';
    return 0;
}

// The delimited format the file shows, with the separator and quotes the options name.
// (A return type in front would start the line with "import", which the formatter
// takes for a module import.)
auto csvFormat(const FlatImportRequest& request) -> import::CsvFormat {
    import::CsvFormat format = import::detectCsvFormat(request.source).format;
    // Detection reads the file first. Only a named separator replaces the detected one, because
    // "auto" maps to 0 and keeps it.
    if (const char separator = separatorNamed(request.separator)) format.separator = separator;
    format.quoted = !request.noQuotes; // never switched off by what the start shows
    format.oem = request.options.oemToAnsi;
    return format;
}

// The command line has no "&Next" to find a record whose later fields hold something:
// every field a reader splits a record into may be mapped, those the first record
// leaves empty without a name.
void offerEveryField(std::vector<import::SourceField>& sources) {
    // Offers every one of the reader's kFieldCount fields, numbered from 1, so a first record with
    // three fields still gives kFieldCount sources and leaves the later ones unnamed.
    std::vector<import::SourceField> every(import::CsvReader::kFieldCount);
    for (std::size_t n = 0; n < every.size(); ++n)
        every[n].SEQ = static_cast<int>(n) + 1;
    // A field read from the file replaces the blank slot with the same number; a field whose
    // number is out of range is dropped.
    for (auto& field : sources)
        if (field.SEQ >= 1 && static_cast<std::size_t>(field.SEQ) <= every.size())
            every[static_cast<std::size_t>(field.SEQ - 1)] = std::move(field);
    sources = std::move(every);
}

// A delimited file or a workbook: refused when it cannot be read (or, for a delimited
// file, is no text); its source fields are those of its first record. A delimited
// file's format is settled here, once.
int readSourceFields(FlatImportRequest& request, import::ImportMap& map,
                     std::unique_ptr<import::Workbook>& workbook, std::ostream& err) {
    const import::SourceSample sample = import::sampleSource(request.source);
    std::string problem = import::sourceProblem(sample, request.source);
    // For a workbook, sourceProblem's complaint is ignored whenever the file is readable and not a
    // folder.
    if (request.kind == SourceKind::Excel && sample.readable && !sample.folder) problem.clear();
    if (!problem.empty()) {
        err << problem << "; nothing was read\n";
        return sample.readable || sample.folder ? kRefused : kError;
    }
    if (request.kind == SourceKind::Csv) {
        // The format is kept in the request, so the same format reads the fields here and the
        // records later in openSource.
        request.csv = csvFormat(request);
        import::csvSourceFields(request.source, request.csv, 0, map.sources);
    } else {
        std::string error;
        workbook = import::openWorkbook(request.source, error);
        if (!workbook) {
            err << error << "; nothing was read\n";
            return kRefused;
        }
        map.sources = import::excelSourceFields(*workbook, request.skipFirstRow);
    }
    // A source with no first record is refused before any map is built.
    if (map.sources.empty()) {
        err << request.source << " holds no record; nothing was read\n";
        return kRefused;
    }
    // Expanded only after the check above, so that check sees only what the file itself offered.
    offerEveryField(map.sources);
    return kDone;
}

std::unique_ptr<import::RecordSource> openSource(const FlatImportRequest& request,
                                                 const import::ImportMap& map,
                                                 std::unique_ptr<import::Workbook> workbook) {
    // The flat case breaks out of the switch, so the function ends in a return even for a value
    // outside the enum.
    switch (request.kind) {
    case SourceKind::Csv:
        return std::make_unique<import::CsvSource>(request.source, request.csv);
    case SourceKind::Excel:
        // The workbook opened while reading the fields is handed on, together with only the mapped
        // sources.
        return std::make_unique<import::ExcelSource>(std::move(workbook), request.source,
                                                     map.mappedSources(), request.skipFirstRow);
    case SourceKind::Flat:
        break;
    }
    return std::make_unique<import::FlatSource>(request.source, request.end,
                                                request.options.oemToAnsi, map.sources);
}

int runImportCommand(FlatImportRequest& request, Streams streams) {
    import::ImportMap map;
    std::unique_ptr<import::Workbook> workbook;
    if (request.kind != SourceKind::Flat) {
        // Every bit of emptyLeaves is set for delimited files and workbooks; flat imports keep the
        // default.
        request.options.emptyLeaves.set();
        if (const int refused = readSourceFields(request, map, workbook, streams.err);
            refused != kDone)
            return refused;
    }
    // For a flat file the map is built before the source is checked, so argument mistakes are
    // refused before the file is read.
    if (const int refused = buildMap(request, map, streams.err); refused != kDone) return refused;
    if (request.kind == SourceKind::Flat)
        if (const int refused =
                checkSource(request.source, request.eolGiven, request.end, streams.err);
            refused != kDone)
            return refused;
    // A dry run checks the price file with checkPriceFileUnchanged and a real run with
    // usePriceFileArgument; either check can stop the command.
    if (const int unusable = request.dryRun
                                 ? checkPriceFileUnchanged(request.priceFile, streams.err)
                                 : usePriceFileArgument(request.priceFile, streams.err);
        unusable != kDone)
        return unusable;
    // The flat file is opened once more, to make sure it can be read before FlatSource takes it.
    if (request.kind == SourceKind::Flat &&
        !import::FlatReader(request.source, request.end, false).isOpen()) {
        streams.err << "cannot read " << request.source << '\n';
        return kError;
    }
    const auto source = openSource(request, map, std::move(workbook));
    if (request.dryRun) {
        import::ImportPreview preview;
        // previewImport reads the price file, so a failure here is reported as a failure to read
        // it.
        if (const store::Status read =
                import::previewImport(request.priceFile, *source, map, request.options, preview);
            !read) {
            streams.err << "reading " << request.priceFile << ": " << read.text << '\n';
            return kError;
        }
        return printPreview(preview, streams);
    }
    const auto outcome = import::runImport(request.priceFile, *source, map, request.options, {});
    // The counts are what the price file holds now, also after a failed write.
    printCounts(streams.out, outcome.counts);
    printWarnings(streams.err, outcome.warnings);
    // A failed write gives kError; only a successful write goes on to dateNoted.
    if (!outcome.status) {
        streams.err << "writing " << request.priceFile << ": " << outcome.status.text
                    << "; the import stopped\n";
        return kError;
    }
    return dateNoted(request.priceFile, streams);
}

// Shared by the three import commands: a parse failure prints the calling command's own usage and
// returns kRefused.
int parseAndRun(SourceKind kind, const std::vector<std::string>& args, const std::string& usage,
                Streams streams) {
    FlatImportRequest request;
    request.kind = kind;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage << '\n';
        return kRefused;
    }
    return runImportCommand(request, streams);
}

// The options every import command shares, after its own.
constexpr const char* kSharedOptions =
    "(--map DEST=SOURCE,... | --saved-map ID) [--override DEST=TEXT]... [--implied-decimals] "
    "[--strip-zeros] [--remove-spaces] [--keep-descriptions] [--cost-includes-tax RATE] "
    "[--group-to-markup] [--group-to-discount] [--blank-unmapped] [--max N] [--oem] [--dry-run]";

} // namespace

// The flat usage is spelled out in full, while the delimited and workbook usages append
// kSharedOptions.
int ImportFlatCommand::run(const std::vector<std::string>& args, Streams streams) {
    return parseAndRun(SourceKind::Flat, args, usage(), streams);
}

std::string ImportCsvCommand::usage() const {
    return std::string("import-csv FILE --into PRICEFILE ") +
           "[--separator comma|tab|semicolon|pipe|auto] [--no-quotes] [--skip-first] " +
           kSharedOptions;
}

int ImportCsvCommand::run(const std::vector<std::string>& args, Streams streams) {
    return parseAndRun(SourceKind::Csv, args, usage(), streams);
}

std::string ImportExcelCommand::usage() const {
    return std::string("import-excel FILE --into PRICEFILE [--skip-first] ") + kSharedOptions;
}

int ImportExcelCommand::run(const std::vector<std::string>& args, Streams streams) {
    return parseAndRun(SourceKind::Excel, args, usage(), streams);
}

} // namespace cli
