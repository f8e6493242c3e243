/*
 * Guesses fixed-width fields by counting, over the first records, how often a non-blank run starts
 * at each character position. Positions seen often enough become consecutive fields, each ending
 * just before the next, and are described by the first record's text.
 */
#include "import/fixed_width/flat_analysis.h"

#include "runtime/text_encoding.h"

#include <map>

namespace import {
namespace {

constexpr std::size_t kCandidateLimit = 1000;
constexpr int kWholeFile = 255;
constexpr int kLastFieldLength = 100;
constexpr std::size_t kDescWidth = 60;

// Counts, per character position, the records in which a run of non-blank
// characters starts there.
void countRunStarts(const std::u32string& line, std::map<int, int>& counts) {
    const std::size_t last = line.find_last_not_of(U' ');
    if (last == std::u32string::npos) return;
    for (std::size_t i = 0; i <= last; ++i) {
        if (line[i] == U' ') continue;
        // Positions are 1-based: "AB  CD" counts starts at 1 and 5. Once 1000 positions are known,
        // new ones are ignored but known ones still count.
        const int position = static_cast<int>(i) + 1;
        if (auto found = counts.find(position); found != counts.end())
            ++found->second;
        else if (counts.size() < kCandidateLimit)
            counts.emplace(position, 1);
        while (i <= last && line[i] != U' ')
            ++i;
    }
}

std::u32string characters(const std::string& utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Each multi-byte UTF-8 sequence becomes one U+FFFD, so positions count characters, as
        // fieldText does.
        out += lead < 0x80 ? char32_t(lead) : char32_t(0xFFFD);
        i += length;
    }
    return out;
}

} // namespace

std::vector<SourceField> analyseFlat(const std::string& path,
                                     const FlatAnalysisSettings& settings) {
    FlatReader reader(path, settings.end, settings.oem);
    std::map<int, int> counts;
    int records = 0;
    std::string line;
    while ((settings.maxRecords >= kWholeFile || records < settings.maxRecords) &&
           reader.next(line)) {
        countRunStarts(characters(line), counts);
        ++records;
    }
    // An integer percent of the records read: 80 % of 50 records is 40. With no records there are
    // no counts, so no fields.
    const int threshold = settings.fuzziness * records / 100;
    std::vector<int> starts;
    for (const auto& [position, count] : counts)
        if (count >= threshold) starts.push_back(position);
    std::vector<SourceField> fields;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SourceField field;
        field.SEQ = static_cast<int>(i) + 1;
        field.STARTPOS = starts[i];
        // Starts 1 and 12 give length 10, leaving out position 11, the blank before the next run;
        // the last field takes 100.
        field.LENGTH = i + 1 < starts.size() ? starts[i + 1] - starts[i] - 1 : kLastFieldLength;
        fields.push_back(field);
    }
    // A second reader is opened for the first record, since the first reader has already passed
    // it.
    FlatReader first(path, settings.end, settings.oem);
    std::string firstLine;
    first.next(firstLine);
    describeFields(fields, firstLine);
    return fields;
}

void describeFields(std::vector<SourceField>& fields, const std::string& line) {
    for (auto& field : fields) {
        const std::string text =
            runtime::fitText(fieldText(line, field.STARTPOS, field.LENGTH), kDescWidth);
        field.DESC = text.find_first_not_of(' ') == std::string::npos ? "(Empty Field)" : text;
    }
}

} // namespace import
