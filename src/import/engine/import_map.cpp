/*
 * Keeps the mapping of source fields onto the 23 import destinations. Destination number n lives
 * in array slot n-1. Each row names its source by number (0 for none) and keeps a copy of that
 * source's description. map() and mapByName() add links, while unlink() and dropStaleLinks()
 * remove them. source() finds a source by its SEQ, not by its place in the list.
 */
#include "import/engine/import_map.h"

#include "runtime/text_encoding.h"

#include <algorithm>
#include <cctype>

namespace import {
namespace {

// Descriptions are matched clipped to this width, and map() stores DESTFDESC at it.
constexpr std::size_t kDescWidth = 30;

// Fitted to 30 characters and upper-cased, so names that differ only in case, or after the 30th
// character, match.
std::string nameKey(const std::string& text) {
    std::string key = runtime::fitText(text, kDescWidth);
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

// Each row starts with its number and shown name, and no source.
ImportMap::ImportMap() {
    for (int number = 1; number <= kDestinationCount; ++number) {
        destination(number).SEQ = number;
        destination(number).DESC = destinationName(number);
    }
}

// A linear search by SEQ that returns null when no source has that number. The pointer is only
// good until `sources` changes.
const SourceField* ImportMap::source(int number) const {
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [number](const SourceField& s) { return s.SEQ == number; });
    return found == sources.end() ? nullptr : &*found;
}

// E.g. with source 4 on destination 2, map(4, 9) clears destination 2, links 9 and returns true,
// while map(4, 2) returns false. A source number not in `sources` is still linked, with an empty
// DESTFDESC.
bool ImportMap::map(int sourceNumber, int number) {
    bool unlinked = false;
    for (auto& row : destinations)
        if (row.DESTFSEQ == sourceNumber && row.SEQ != number) {
            row.DESTFSEQ = 0;
            row.DESTFDESC.clear();
            unlinked = true;
        }
    const SourceField* field = source(sourceNumber);
    destination(number).DESTFSEQ = sourceNumber;
    destination(number).DESTFDESC = field ? runtime::fitText(field->DESC, kDescWidth) : "";
    return unlinked;
}

void ImportMap::unlink(int number) {
    destination(number).DESTFSEQ = 0;
    destination(number).DESTFDESC.clear();
}

void ImportMap::setOverride(int number, const std::string& text) {
    destination(number).OVERRIDE = runtime::rightTrimmed(text);
}

// Each source goes to the first destination whose name matches and overwrites any link that row
// had. Other rows linked to the same source are not cleared. The full description is copied into
// DESTFDESC.
void ImportMap::mapByName() {
    for (const auto& field : sources)
        for (auto& row : destinations)
            if (nameKey(row.DESC) == nameKey(field.DESC)) {
                row.DESTFSEQ = field.SEQ;
                row.DESTFDESC = field.DESC;
                break;
            }
}

bool ImportMap::anyMapped() const {
    return std::any_of(destinations.begin(), destinations.end(),
                       [](const DestinationField& row) { return row.DESTFSEQ != 0; });
}

std::vector<int> ImportMap::mappedSources() const {
    std::vector<int> mapped;
    for (const auto& destination : destinations)
        if (destination.DESTFSEQ != 0) mapped.push_back(destination.DESTFSEQ);
    return mapped;
}

// A link stays only if its source number exists both now and in `previous`, with the same STARTPOS
// and LENGTH; its description is then refreshed. E.g. source 3 moved from position 10 to 12 loses
// its link.
std::vector<int> ImportMap::dropStaleLinks(const std::vector<SourceField>& previous) {
    std::vector<int> dropped;
    for (auto& destination : destinations) {
        if (destination.DESTFSEQ == 0) continue;
        const SourceField* now = source(destination.DESTFSEQ);
        const auto before =
            std::find_if(previous.begin(), previous.end(), [&](const SourceField& field) {
                return field.SEQ == destination.DESTFSEQ;
            });
        if (now && before != previous.end() && now->STARTPOS == before->STARTPOS &&
            now->LENGTH == before->LENGTH) {
            destination.DESTFDESC = now->DESC;
            continue;
        }
        unlink(destination.SEQ);
        dropped.push_back(destination.SEQ);
    }
    return dropped;
}

} // namespace import
