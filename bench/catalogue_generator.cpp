/*
 * Builds a synthetic supplier catalogue that is the same for the same count and seed, because one
 * mt19937 stream drives every choice. Uniqueness of the codes comes from shuffling the numbers 0
 * to count-1 and printing each one into its code. Descriptions, prices and codes are all drawn
 * from that same stream in a fixed order, so adding or reordering a draw changes every record
 * after it.
 */
#include "catalogue_generator.h"

#include <algorithm>
#include <array>
#include <random>

namespace bench {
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

std::vector<core::CatRecord> makeCatalogue(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> numbers(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers[i] = static_cast<std::uint32_t>(i);
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::uniform_real_distribution<double> price(0.5, 900.0);
    std::vector<core::CatRecord> records(count);
    char code[24];
    for (std::size_t i = 0; i < count; ++i) {
        core::CatRecord& record = records[i];
        // For example, the number 123 gives "26-0000123-T", since 123 % 97 = 26 and 123 % 26 = 19,
        // which is 'T'. The longest possible code is 15 characters, so it fits the 24-byte buffer.
        std::snprintf(code, sizeof code, "%02u-%07u-%c", numbers[i] % 97, numbers[i],
                      'A' + numbers[i] % 26);
        record.CODE = code;
        record.DESC = std::string(kAdjectives[random() % kAdjectives.size()]) + " " +
                      kNouns[random() % kNouns.size()] + " " + std::to_string(random() % 400);
        // LIST is truncated, not rounded, to cents: 123.4567 becomes 12345 cents, which is 123.45.
        // COST is 60% of LIST, truncated the same way.
        record.LIST = static_cast<double>(static_cast<long>(price(random) * 100)) / 100.0;
        record.COST = static_cast<double>(static_cast<long>(record.LIST * 60)) / 100.0;
        // Only about one record in four gets a SELL, at 110% of LIST. The others keep the record's
        // default value.
        if (random() % 4 == 0)
            record.SELL = static_cast<double>(static_cast<long>(record.LIST * 110)) / 100.0;
        record.DISC_CODE = kCodes[random() % kCodes.size()];
        record.TAX_CODE = random() % 10 == 0 ? "FREE" : "";
        record.MARKUP_CODE = kCodes[random() % kCodes.size()];
        record.CLASS_CODE = "G" + std::to_string(random() % 50);
        record.SPARE = random() % 50 == 0 ? "H0012500" : "";
        record.MIN_ORDER = static_cast<std::int32_t>(1 + random() % 5);
    }
    return records;
}

} // namespace bench
