#pragma once

#include <optional>
#include <string>

namespace runtime {

// Display pictures shared by every window and report:
//   @n[$][-][0|*|_]width[.places][-][B]  numbers; ',' groups thousands unless the
//                                        fill is '_'; B shows zero as blank
//   @d<n>[B]                             dates (day numbers), shown dd/mm/yyyy
//   @s<n>                                text cut to n characters
//   @P<pattern>P[B], @K<pattern>K[B]     patterns: '#' and '<' take a digit, any
//                                        other character stands as it is
// Results are right-aligned (numbers) or left-aligned (text) in the picture's width;
// a number that does not fit shows as '#' characters, as a too-narrow column should.
std::string formatPicture(double value, const std::string& picture);
std::string formatText(const std::string& text, const std::string& picture);

// How many characters a value shown through `picture` takes: what a column of the
// picture must show whole (0 for an unknown picture).
int pictureWidth(const std::string& picture);
// Whether `picture` shows numbers, which lists right-align.
bool isNumberPicture(const std::string& picture);

// The shortest plain decimal text that reads back as the same double ("143.2",
// "0.1", "-5"); never exponent notation. Negative zero is "0".
std::string shortestText(double value);
// The same text appended to `out`, for writers of long listings.
void appendShortestText(std::string& out, double value);

// Reads what a user typed into a numeric or date entry with `picture`:
// grouping commas, blanks and a currency sign are ignored. nullopt when the text is
// not a number (or not a date for @d).
std::optional<double> parsePicture(const std::string& text, const std::string& picture);

// The entry mask of a pattern picture for a one-line entry: one digit place per
// '#' or '<', the pattern's other characters as literals ("@P<<## ####PB" ->
// "0000 0000"). Empty for any other picture.
std::string patternEntryMask(const std::string& picture);

} // namespace runtime
