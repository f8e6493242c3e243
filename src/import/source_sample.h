#pragma once

#include "import/flat_reader.h"

#include <optional>
#include <string>

namespace import {

// What the start of a source file says about it, before anything is imported.
struct SourceSample {
    bool readable = false; // a regular file that could be opened
    bool folder = false;
    // NUL bytes, or mostly control bytes: not a text list (a program, a picture).
    bool binary = false;
    // The record end the file uses most; none when it holds a single line.
    std::optional<EndOfRecord> end;
};

SourceSample sampleSource(const std::string& path);

// "CR-LF", "CR", "LF" for messages.
const char* endOfRecordName(EndOfRecord end);

} // namespace import
