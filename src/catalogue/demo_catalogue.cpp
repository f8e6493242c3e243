/*
 * Generates demo parts and writes them, with the code tables they name, into a new price file.
 * makeDemoCatalogue draws every field from one seeded generator, so the same seed and count give
 * the same parts with the same standard library. writeDemoPriceFile creates the file under a
 * temporary name and calls fillDemoPriceFile. That function adds the code tables and bulk-loads
 * the parts with the part keys and search index dropped. It then rebuilds the keys and keeps the
 * search index, and the finished file is renamed over the target.
 */
#include "catalogue/demo_catalogue.h"

#include "pricefile/open_table.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file.h"
#include "runtime/file_write.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>

namespace core {
namespace {

constexpr std::array kNouns = {"BEARING", "GASKET",  "FILTER",      "BOLT",  "WASHER",     "SEAL",
                               "PISTON",  "CHAIN",   "SPROCKET",    "CABLE", "SPARK PLUG", "BLADE",
                               "BELT",    "PULLEY",  "HOSE",        "CLAMP", "SPRING",     "NUT",
                               "SCREW",   "BRACKET", "CARBURETTOR", "GUARD"};
constexpr std::array kAdjectives = {"FRONT", "REAR",  "LEFT",       "RIGHT", "UPPER", "LOWER",
                                    "INNER", "OUTER", "AIR",        "OIL",   "FUEL",  "DRIVE",
                                    "IDLER", "MAIN",  "HEAVY DUTY", "SMALL"};
constexpr std::array kCodes = {"", "A", "B", "C", "TRADE", "RETL", "*"};

} // namespace

std::vector<CatRecord> makeDemoCatalogue(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> numbers(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = static_cast<std::uint32_t>(i);
    // The shuffled numbers 0..count-1 make every code distinct, while the part list is not in code
    // order.
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::uniform_real_distribution<double> price(0.5, 900.0);
    std::vector<CatRecord> records(count);
    char code[24];
    for (std::size_t i = 0; i < count; ++i) {
        CatRecord& record = records[i];
        // Number 1234567 gives 48-1234567-J, since 1234567 % 97 is 48 and 1234567 % 26 is 9.
        std::snprintf(code, sizeof code, "%02u-%07u-%c", numbers[i] % 97, numbers[i],
                      'A' + numbers[i] % 26);
        record.CODE = code;
        // Adding or moving a draw anywhere in the loop changes every later part for a given seed.
        record.DESC = std::string(kAdjectives[random() % kAdjectives.size()]) + " " +
                      kNouns[random() % kNouns.size()] + " " + std::to_string(random() % 400);
        // Truncated to whole cents, so 123.456 becomes 123.45. Cost is 60% of list, and a quarter
        // of the parts get a sell of 110% of list, both truncated the same way.
        record.LIST = static_cast<double>(static_cast<long>(price(random) * 100)) / 100.0;
        record.COST = static_cast<double>(static_cast<long>(record.LIST * 60)) / 100.0;
        if (random() % 4 == 0)
            record.SELL = static_cast<double>(static_cast<long>(record.LIST * 110)) / 100.0;
        // kCodes includes a blank code, and every non-blank one is given markup and discount
        // records in addCodeTables.
        record.DISC_CODE = kCodes[random() % kCodes.size()];
        record.TAX_CODE = random() % 10 == 0 ? "FREE" : "";
        record.MARKUP_CODE = kCodes[random() % kCodes.size()];
        record.CLASS_CODE = "G" + std::to_string(random() % 50);
        // A spare field starting with 'H' makes about one part in fifty show as hazardous.
        record.SPARE = random() % 50 == 0 ? "H0012500" : "";
        record.MIN_ORDER = static_cast<std::int32_t>(1 + random() % 5);
        if (i % 10 == 3) record.NOTES = "Check fitment against the serial number before ordering.";
        record.BIN = "A" + std::to_string(random() % 40) + "-" + std::to_string(random() % 9);
    }
    // Every fiftieth part is superseded by the next one in the list.
    for (std::size_t i = 0; i + 1 < count; i += 50)
        records[i].SUPER = records[i + 1].CODE;
    return records;
}

namespace {

// The code tables the demo parts name; the first failure stops it.
store::Status addCodeTables(PriceFile& file) {
    store::Status status;
    const char* codes[] = {"*", "A", "B", "C", "TRADE", "RETL"};
    double rate = 10;
    // Rates rise by 5 per code. '*' gets markup 30 and discount values 10 and 15, 'A' gets 35, 15
    // and 20, and so on.
    for (const char* code : codes) {
        file.MKU.record = MkuRecord{};
        file.MKU.record.CODE = code;
        file.MKU.record.RATE = rate + 20;
        file.MKU.record.SELL2FROM = 1;
        file.MKU.record.SELL2RATE = 5;
        file.MKU.record.SELL3FROM = 3;
        file.MKU.record.SELL3RATE = 15;
        // After a failure the loop still runs, but no further record is added.
        if (status) status = file.MKU.add();
        file.DIS.record = DisRecord{code, rate, rate + 5};
        if (status) status = file.DIS.add();
        rate += 5;
    }
    file.TAX.record = TaxRecord{"*", 10, 0};
    if (status) status = file.TAX.add();
    file.TAX.record = TaxRecord{"FREE", 0, 0};
    if (status) status = file.TAX.add();
    const double bands[][3] = {{0, 9.99, 80}, {10, 49.99, 55}, {50, 199.99, 40}, {200, 999.99, 30}};
    for (const auto& band : bands) {
        file.MTX.record = MtxRecord{runtime::Decimal::fromDouble(band[0]),
                                    runtime::Decimal::fromDouble(band[1]),
                                    runtime::Decimal::fromDouble(band[2]),
                                    {},
                                    {}};
        if (status) status = file.MTX.add();
    }
    file.SET.record.ROUNDFACTOR = 5;
    return status ? file.SET.put() : status;
}

store::Status fillDemoPriceFile(const std::string& path, const std::vector<CatRecord>& parts) {
    TableContext context;
    PriceFile file(context, path);
    if (store::Status coded = addCodeTables(file); !coded) return coded;
    auto& db = file.CAT.table().file();
    // The part keys and search index are dropped before the bulk append so each insert skips their
    // upkeep. After the last batch, buildKeys restores the keys and keepPartSearchIndex runs.
    if (store::Status dropped = file.CAT.table().dropKeys(); !dropped) return dropped;
    if (store::Status dropped = db.dropSearchIndex(file.CAT.spec()); !dropped) return dropped;
    constexpr std::size_t kBatch = 50'000;
    // Parts are committed in transactions of 50,000. A failed append rolls back only its own
    // batch, and earlier batches stay in the .part file, which the caller then removes.
    for (std::size_t i = 0; i < parts.size(); i += kBatch) {
        if (store::Status begun = db.begin(); !begun) return begun;
        for (std::size_t j = i; j < std::min(parts.size(), i + kBatch); ++j) {
            file.CAT.record = parts[j];
            if (store::Status added = file.CAT.append(); !added) {
                db.rollback();
                return added;
            }
        }
        if (store::Status committed = db.commit(); !committed) return committed;
    }
    store::Status built = file.CAT.table().buildKeys();
    return built ? keepPartSearchIndex(db) : built;
}

} // namespace

store::Status writeDemoPriceFile(const std::string& path, const std::vector<CatRecord>& parts) {
    // Written beside and renamed over `path` once whole, so that a failure leaves no
    // part-made price file.
    const std::string beside = path + ".part";
    // Clears a .part file left by an earlier failed run before a fresh one is created.
    store::DataFile::remove(beside);
    store::Status status = createPriceFile(beside);
    if (status) status = fillDemoPriceFile(beside, parts);
    if (status) status = store::DataFile::replace(beside, path, "demo rename");
    if (!status) store::DataFile::remove(beside);
    return status;
}

} // namespace core
