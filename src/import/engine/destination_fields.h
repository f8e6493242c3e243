#pragma once

#include "pricefile/price_file_tables.h"

#include <bitset>
#include <string>
#include <string_view>

namespace import {

// The 23 destination fields of a catalogue import, numbered by their place in
// the part record (23 is the notes).
inline constexpr int kDestinationCount = 23;
using FieldSet = std::bitset<kDestinationCount + 1>; // indexed by destination number

// The name shown for destination `number` ("Code", "Desc", "Sell" ... "Notes").
const std::string& destinationName(int number);

// The destination named `text` (as shown, any case) or numbered `text` ("1"-"23");
// 0 when there is none.
int destinationNumber(std::string_view text);

// Destinations 3-10 hold prices; their source text passes through the price conversion.
inline bool isPriceDestination(int number) {
    return number >= 3 && number <= 10;
}

// Stores `text` into destination `number` of `part` by that field's conversion
// (text cut to its width, whole number, two-place decimal). Price destinations
// take the text as a plain number.
void storeDestination(core::CatRecord& part, int number, std::string_view text);
// Stores a price already converted.
void storePrice(core::CatRecord& part, int number, double value);
// The price in price destination `number`.
double priceIn(const core::CatRecord& part, int number);
// Whether destination `number` holds the same value in both parts.
bool sameInDestination(const core::CatRecord& a, const core::CatRecord& b, int number);

} // namespace import
