#pragma once

#include "import/fixed_width/flat_reader.h"
#include "import/engine/import_map.h"

#include <string>
#include <vector>

namespace import {

struct FlatAnalysisSettings {
    EndOfRecord end = EndOfRecord::CrLf;
    int maxRecords = 50; // 255 or more: the whole file
    int fuzziness = 80;  // percent of the records a field start must be seen in
    bool oem = false;
};

// Proposes the fields of a flat file: every position where a run of non-blank
// characters starts in enough of the first records, described by its text in
// the first record. An unreadable file gives no fields.
std::vector<SourceField> analyseFlat(const std::string& path, const FlatAnalysisSettings& settings);

// Refills each field's description from `line` ("(Empty Field)" when blank).
void describeFields(std::vector<SourceField>& fields, const std::string& line);

} // namespace import
