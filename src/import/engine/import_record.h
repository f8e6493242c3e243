#pragma once

#include "import/engine/import_map.h"

#include <string>
#include <vector>

namespace import {

// The wizard's settings that shape each imported record.
struct ImportOptions {
    bool assumeCents = false; // the box " DO NOT Assume Prices have 2  Decimal Places" cleared
    bool stripZeros = false;
    bool removeSpaces = false;
    bool overwriteDescriptions = true;
    bool costIncludesTax = false;
    double taxRate = 10;
    bool groupToMarkup = false;
    bool groupToDiscount = false;
    // "Keep Existing Values of Fields Not Imported": an existing part keeps every
    // field that was neither mapped nor overridden.
    bool keepUnmapped = true;
    bool oemToAnsi = false;
    int maxRecords = 0; // 0 = all
    bool skipFirst = false;
    // The destinations whose mapped source text, when empty, leaves the field as it is
    // on an existing part (all of them for delimited files and workbooks, where an empty
    // cell means "no value"; the notes of a delivery without notes for the part).
    FieldSet emptyLeaves;
};

// The map turned into what each record needs: the destination of each source
// field and the override of each destination.
struct ImportPlan {
    explicit ImportPlan(const ImportMap& map);

    std::vector<int> destinationOf; // by source number; 0 = not imported
    std::vector<std::pair<int, std::string>> overrides;
    FieldSet imported; // destinations mapped or overridden
};

// One source record built into a part record (steps up to the lookup of its code).
core::CatRecord buildRecord(const std::vector<std::string>& sourceTexts, const ImportPlan& plan,
                            const ImportOptions& options);

// The mapped destinations whose source text is empty and that no override fills.
FieldSet emptyDestinations(const std::vector<std::string>& sourceTexts, const ImportPlan& plan);

// The destinations written over a part that exists already: those imported (and
// the codes filled from the group) when unimported fields are kept, else all;
// never the code, and not the description when descriptions are kept.
FieldSet replacedDestinations(const ImportPlan& plan, const ImportOptions& options);

} // namespace import
