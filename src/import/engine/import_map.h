#pragma once

#include "import/engine/destination_fields.h"

#include <array>
#include <string>
#include <vector>

namespace import {

// One field of the source file (a SourcF row): its number, its text in the record
// on view, and for flat files where it stands in the line.
struct SourceField {
    int SEQ = 0;
    std::string DESC;
    std::string TYPE = "A";
    int STARTPOS = 0;
    int LENGTH = 0;

    bool operator==(const SourceField&) const = default;
};

// One destination field (a DestF row): the source mapped to it and its override.
struct DestinationField {
    int SEQ = 0;
    std::string DESC;
    int DESTFSEQ = 0; // source field number, 0 = none
    std::string DESTFDESC;
    std::string TYPE;
    std::string OVERRIDE;
};

// What the wizard's mapping step edits: the source fields and the 23 destinations.
class ImportMap {
public:
    ImportMap();

    std::vector<SourceField> sources;
    std::array<DestinationField, kDestinationCount> destinations;

    DestinationField& destination(int number) {
        return destinations[static_cast<std::size_t>(number - 1)];
    }
    const SourceField* source(int number) const;

    // Maps source `sourceNumber` onto destination `number`, first unlinking it from
    // any destination that had it (one source feeds one destination). Returns
    // whether another destination lost it.
    bool map(int sourceNumber, int number);
    void unlink(int number);
    // An override of blanks removes the override.
    void setOverride(int number, const std::string& text);
    // Maps every source whose description equals a destination's name (upper case,
    // clipped, 30 characters).
    void mapByName();
    // After the source fields changed (new positions, another layout): keeps only
    // the links whose source field still exists with the same position and length
    // as in `previous`, and returns the destinations whose link was dropped.
    std::vector<int> dropStaleLinks(const std::vector<SourceField>& previous);
    // At least one destination has a source mapped (overrides alone do not count).
    bool anyMapped() const;
    // The source numbers mapped onto a destination.
    std::vector<int> mappedSources() const;
};

} // namespace import
