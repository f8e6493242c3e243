#pragma once

#include "import/fixed_width/flat_reader.h"

#include <optional>
#include <string>

namespace import {

// What the start of a source file says about it, before anything is imported.
struct SourceSample {
    bool readable = false; // a regular file that could be opened
    bool folder = false;
    // NUL bytes, or mostly control bytes: not a text list (a program, a picture).
    bool binary = false;
    // Nothing but blanks and line ends before the end of the text: no record to read.
    bool empty = false;
    // The record end the file uses most; none when it holds a single line.
    std::optional<EndOfRecord> end;
};

SourceSample sampleSource(const std::string& path);

// Why the file at `path` cannot be imported ("PATH is a folder, not a price list",
// "PATH holds no record"), or "" when it is a readable text list. Every reader of
// text refuses a source with these words.
std::string sourceProblem(const SourceSample& sample, const std::string& path);
// "The records of PATH end with LF, not CR-LF" when `chosen` is not the record end
// the file uses; "" otherwise.
std::string endOfRecordWarning(const SourceSample& sample, const std::string& path,
                               EndOfRecord chosen);

// "CR-LF", "CR", "LF" for messages.
const char* endOfRecordName(EndOfRecord end);

} // namespace import
