/*
 * Maps the destination numbers of a catalogue import onto the fields of the part record through
 * one static table indexed by number. Entry 0 is left empty, so numbers 1-23 index the table
 * directly. Each entry names a text field with its width, or a price field, or neither. Minimum
 * Order Qty and Qty On Hand have neither and are picked out by their numbers. destinationNumber
 * turns typed text into a number, and the store, price and compare functions then dispatch through
 * that number's entry.
 */
#include "import/engine/destination_fields.h"

#include "runtime/text_encoding.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace import {
namespace {

using core::CatRecord;

// A destination is a text field when `text` is set and a price field when `price` is set. An entry
// with neither holds no member pointer and is handled by its number.
struct Destination {
    std::string name;
    std::string CatRecord::*text = nullptr;
    std::size_t width = 0;
    double CatRecord::*price = nullptr;
};

// Built once on first call. The row order must follow the destination numbers, since the number is
// the array index: e.g. "Sell2" sits at index 4 and "Cost" at 10, the last price slot.
const std::array<Destination, kDestinationCount + 1>& destinations() {
    static const std::array<Destination, kDestinationCount + 1> list = {{
        {},
        {"Code", &CatRecord::CODE, 20},
        {"Desc", &CatRecord::DESC, 35},
        {"Sell", nullptr, 0, &CatRecord::SELL},
        {"Sell2", nullptr, 0, &CatRecord::SELL2},
        {"Sell3", nullptr, 0, &CatRecord::SELL3},
        {"Sell4", nullptr, 0, &CatRecord::SELL4},
        {"Sell5", nullptr, 0, &CatRecord::SELL5},
        {"Sell6", nullptr, 0, &CatRecord::SELL6},
        {"List", nullptr, 0, &CatRecord::LIST},
        {"Cost", nullptr, 0, &CatRecord::COST},
        {"Disc_Code", &CatRecord::DISC_CODE, 5},
        {"Tax_Code", &CatRecord::TAX_CODE, 5},
        {"Markup_Code", &CatRecord::MARKUP_CODE, 5},
        {"Supersession No (Superceedes to)", &CatRecord::SUPER, 20},
        {"Status", &CatRecord::STATUS, 1},
        {"Movement", &CatRecord::MOVEMENT, 1},
        {"Minimum Order Qty"},
        {"Class_Code", &CatRecord::CLASS_CODE, 5},
        {"Spare", &CatRecord::SPARE, 10},
        {"BarCode", &CatRecord::BARCODE, 20},
        {"Bin Location", &CatRecord::BIN, 10},
        {"Qty On Hand"},
        {"Notes", &CatRecord::NOTES, 5000},
    }};
    return list;
}

// These must equal the places of "Minimum Order Qty" and "Qty On Hand" in the table above, or
// their values are stored nowhere.
constexpr int kMinOrder = 17;
constexpr int kOnHand = 22;

// Compares byte by byte after std::toupper, so "SELL2" matches "Sell2". Names of different lengths
// never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Leading blanks are skipped because from_chars accepts none. Text that does not start with a
// number, or that is all blanks, gives 0. Anything after the number is ignored, so "12.5 each"
// gives 12.5.
double plainNumber(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text.remove_prefix(first);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// `number` must be 0-23; 0 gives the empty name.
const std::string& destinationName(int number) {
    return destinations()[static_cast<std::size_t>(number)].name;
}

// Text made wholly of digits is taken as a number and must be 1-23: "24" gives 0 without any name
// lookup. Any other text, such as "sell2" or "3 " with a trailing blank, is looked up by name.
int destinationNumber(std::string_view text) {
    int number = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size())
        return number >= 1 && number <= kDestinationCount ? number : 0;
    for (int i = 1; i <= kDestinationCount; ++i)
        if (sameName(destinationName(i), text)) return i;
    return 0;
}

// Text is fitted to the entry's width (Code 20, Notes 5000). Minimum order is truncated toward
// zero ("7.9" gives 7). Qty On Hand is rounded to two places ("3.456" gives 345.6, then 346, then
// 3.46). Number 0 stores nothing.
void storeDestination(CatRecord& part, int number, std::string_view text) {
    const Destination& field = destinations()[static_cast<std::size_t>(number)];
    if (field.text)
        part.*field.text = runtime::fitText(text, field.width);
    else if (field.price)
        part.*field.price = plainNumber(text);
    else if (number == kMinOrder)
        part.MIN_ORDER = static_cast<std::int32_t>(plainNumber(text));
    else if (number == kOnHand)
        part.ON_HAND = runtime::Decimal::fromDouble(std::round(plainNumber(text) * 100) / 100);
}

// `number` must be a price destination (3-10), since only those entries hold a price member.
void storePrice(CatRecord& part, int number, double value) {
    part.*destinations()[static_cast<std::size_t>(number)].price = value;
}

double priceIn(const CatRecord& part, int number) {
    return part.*destinations()[static_cast<std::size_t>(number)].price;
}

// Destination 0, which holds no field, counts as the same in both parts.
bool sameInDestination(const CatRecord& a, const CatRecord& b, int number) {
    const Destination& field = destinations()[static_cast<std::size_t>(number)];
    if (field.text) return a.*field.text == b.*field.text;
    if (field.price) return a.*field.price == b.*field.price;
    if (number == kMinOrder) return a.MIN_ORDER == b.MIN_ORDER;
    if (number == kOnHand) return a.ON_HAND == b.ON_HAND;
    return true;
}

} // namespace import
