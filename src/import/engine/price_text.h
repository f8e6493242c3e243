#pragma once

#include <string>
#include <string_view>

namespace import {

// A supplier's price text as a number: blanks at the end, "," and "$" ignored;
// anything that is not a number is 0. With `assumeCents`, a text without a "."
// holds cents ("1234" is 12.34).
double priceTextToNumber(std::string_view text, bool assumeCents);
// Whether priceTextToNumber reads `text` as the number it holds: blank, or a number
// once the blanks, "," and "$" are set aside. Any other text becomes 0.
bool readsAsPrice(std::string_view text);

// A part code left-justified and clipped; with `removeSpaces` every blank goes.
std::string normalisePartCode(std::string_view code, bool removeSpaces);

// A code left-justified without its leading zeros ("000" becomes empty).
std::string stripLeadingZeros(std::string_view code);

} // namespace import
