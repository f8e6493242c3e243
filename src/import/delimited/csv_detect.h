#pragma once

#include "import/delimited/csv_reader.h"

#include <string>

namespace import {

// What the start of a delimited file suggests about how it is written.
struct CsvGuess {
    // Quoting stays on whatever the start shows: a quoted field may come later.
    CsvFormat format;
    // Some field of the start is in quotes; a suggestion only.
    bool quotesSeen = false;
    // "UTF-8", "UTF-8 with BOM" or "Windows-1252".
    std::string encoding;
    // The first record names the columns rather than holding a part.
    bool header = false;
};

// Reads up to the first 64 KB of `path`: the separator that splits its lines into the
// same number of fields most often, whether a field there starts with a quote, the
// encoding, and a header when the first record holds only texts where later records
// hold numbers.
CsvGuess detectCsvFormat(const std::string& path);

} // namespace import
