/*
 * Searches several price files for a part at once. openSources opens each file on the first find,
 * and a file that fails its check or its upgrade is skipped with a note. find gathers code-prefix
 * candidates from every source, and description candidates only when codes do not fill the limit.
 * It ranks them, drops a second hit on the same record and turns the rest into rows with prices,
 * supersession and linked stock. markCheapest then flags the lowest cost of codes that several
 * files hold.
 */
#include "finder/part_search.h"

#include "catalogue/supersession_chain.h"
#include "finder/search_text.h"
#include "linked/linked_stock.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file.h"
#include "pricefile/price_file_upgrade.h"
#include "pricing/price_calculator.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace finder {

// Members are destroyed in reverse order, so the calculator built from the file goes before the
// file, and the file goes before its context.
struct PartSearch::Source {
    std::string path, name;
    core::TableContext context;
    std::unique_ptr<core::PriceFile> file;
    std::unique_ptr<core::PriceCalculator> prices;
};

// A hit not yet made into a row; code is the record's code put through searchCode, used for
// ranking and for the exact-match test.
struct PartSearch::Candidate {
    Source* source;
    core::CatRecord part;
    std::int64_t position;
    Match match;
    std::string code; // as the search compares it
};

struct PartSearch::Linked {
    linked::LinkedStock stock{linked::activeKorvoLink(), linked::MissingStock::PassOver};
};

PartSearch::PartSearch(std::vector<std::string> priceFiles) : m_paths(std::move(priceFiles)) {}

PartSearch::~PartSearch() = default;

// Runs its work once; later calls only report whether any source opened, so a file that failed is
// not tried again.
bool PartSearch::openSources() {
    if (m_opened) return !m_sources.empty();
    m_opened = true;
    for (const auto& path : m_paths) {
        std::string why;
        if (core::checkPriceFile(path, why) != core::PriceFileProblem::None) {
            m_problems.push_back(why);
            continue;
        }
        // An old file is upgraded before it is opened, and a failed upgrade skips that file with a
        // line in m_problems.
        if (core::needsUpgrade(path))
            if (const store::Status upgraded = core::upgradePriceFile(path, {}); !upgraded) {
                m_problems.push_back("upgrading " + path + ": " + upgraded.text);
                continue;
            }
        auto source = std::make_unique<Source>();
        source->path = path;
        source->name = std::filesystem::path(path).filename().string();
        source->file = std::make_unique<core::PriceFile>(source->context, path);
        source->prices = std::make_unique<core::PriceCalculator>(*source->file);
        m_sources.push_back(std::move(source));
    }
    m_linked = std::make_unique<Linked>();
    return !m_sources.empty();
}

void PartSearch::collect(Source& source, const std::vector<std::int64_t>& positions, Match kind,
                         const std::string& code, std::vector<Candidate>& candidates) {
    auto& cat = source.file->CAT;
    for (const auto position : positions) {
        if (!cat.reget(position)) continue;
        const std::string partCode = searchCode(cat.record.CODE);
        // A code hit is ExactCode when its normalised code equals the search code, else
        // CodePrefix; a description hit stays Description whatever its code.
        const Match match = kind == Match::Description ? kind
                            : partCode == code         ? Match::ExactCode
                                                       : Match::CodePrefix;
        candidates.push_back({&source, cat.record, position, match, partCode});
    }
}

FoundPart PartSearch::describe(Candidate& candidate) {
    Source& source = *candidate.source;
    const core::PriceGroup prices = source.prices->calculate(candidate.part);
    FoundPart row;
    row.priceFile = source.path;
    row.supplier = source.name;
    row.code = candidate.part.CODE;
    row.desc = candidate.part.DESC;
    row.bin = candidate.part.BIN;
    row.sell1 = prices.SELL_INC[0];
    row.cost = prices.COST_EX;
    row.onHand = candidate.part.ON_HAND.toDouble();
    row.position = candidate.position;
    row.match = candidate.match;
    if (!candidate.part.SUPER.empty()) {
        const auto chain = core::followSupersession(*source.file, *source.prices, row.code);
        if (chain.superseded()) row.supersededBy = chain.current().code;
    }
    if (m_linked->stock.linked()) {
        const auto stock = m_linked->stock.lookup(row.code);
        if (stock.found) row.linkedOnHand = stock.INSTKQTY;
    }
    return row;
}

std::vector<FoundPart> PartSearch::find(const std::string& text, int limit, const Stop& stop) {
    const std::string code = searchCode(text);
    const std::vector<std::string> words = searchWords(text);
    // Text with no code characters and no words, a limit of zero or less, or no openable price
    // file gives no rows.
    if ((code.empty() && words.empty()) || limit <= 0 || !openSources()) return {};
    std::vector<Candidate> candidates;
    std::vector<std::int64_t> positions;
    const store::TableSpec& spec = core::catLayout().spec();
    for (const auto& source : m_sources) {
        if (stop && stop()) return {};
        store::DataFile& file = source->file->CAT.table().file();
        // Each source gives at most limit code hits, so candidates can hold up to limit times the
        // number of sources before the rows are cut.
        if (!code.empty() &&
            file.findCodePrefix(spec, core::partSearchIndex(), code, limit, positions))
            collect(*source, positions, Match::CodePrefix, code, candidates);
    }
    // Descriptions rank after every code: with enough codes they are not looked at.
    const bool codesFill = candidates.size() >= static_cast<std::size_t>(limit);
    for (const auto& source : m_sources) {
        if (codesFill || words.empty()) break;
        if (stop && stop()) return {};
        if (source->file->CAT.table().file().findWordStarts(spec, core::partSearchIndex(), words,
                                                            limit, positions))
            collect(*source, positions, Match::Description, code, candidates);
    }
    // Ranks by match kind, then by code for code hits or by description for description hits, then
    // by code and file name; an exact "AB123" held in two files is ordered by file name.
    const auto rank = [](const Candidate& c) {
        const bool byCode = c.match != Match::Description;
        return std::tuple(c.match, byCode ? c.code : c.part.DESC, c.code, c.source->name);
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&rank](const Candidate& a, const Candidate& b) { return rank(a) < rank(b); });
    std::vector<FoundPart> rows;
    // A part found by its code and by its description shows once, by its code.
    std::set<std::pair<const Source*, std::int64_t>> shown;
    for (auto& candidate : candidates) {
        if (rows.size() == static_cast<std::size_t>(limit)) break;
        // Keyed by source and record position; after sorting, a part's code hit comes first, so
        // its later description hit is the one skipped.
        if (!shown.insert({candidate.source, candidate.position}).second) continue;
        if (stop && stop()) return {};
        rows.push_back(describe(candidate));
    }
    markCheapest(rows);
    return rows;
}

// Groups rows by normalised code. A row is cheapest when its code comes from two or more files and
// its cost equals the lowest: "AB-1" at 5.00 in one file and "AB1" at 4.50 in another share AB1,
// so only the 4.50 row is marked, and ties are all marked.
void markCheapest(std::vector<FoundPart>& rows) {
    struct Holders {
        std::set<std::string> files;
        double lowest = 0;
    };
    std::map<std::string, Holders> byCode;
    for (const auto& row : rows) {
        Holders& holders = byCode[searchCode(row.code)];
        // The first row of a code sets lowest whatever its cost, so the starting 0 never wins.
        if (holders.files.empty() || row.cost < holders.lowest) holders.lowest = row.cost;
        holders.files.insert(row.priceFile);
    }
    for (auto& row : rows) {
        const Holders& holders = byCode[searchCode(row.code)];
        row.cheapest = holders.files.size() > 1 && row.cost == holders.lowest;
    }
}

} // namespace finder
