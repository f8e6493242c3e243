/*
 * Turns fixed-width delivery files into records for the import run. A layout gives each source
 * field's start, length and destination. DeliverySource opens its data files one after another,
 * cuts each line by the layout and normalises the code fields. When the layout has notes, it also
 * appends the matching notes text as one extra field. importDelivery checks every file first, then
 * runs the import with a map and options built from the same layout.
 */
#include "import/deliveries/delivery_source.h"

#include "import/deliveries/file_masks.h"
#include "import/engine/price_text.h"
#include "import/engine/source_sample.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace import {
namespace {

// This is the destination of the extra notes source, and the import options also mark it in
// emptyLeaves.
constexpr int kNotesDestination = 23;
constexpr int kEstimateSample = 10;

std::string baseWithoutExtension(const std::string& path) {
    return std::filesystem::path(path).replace_extension().string();
}

// The notes file of a data file: the same name with ".TXT" in any case.
std::string notesFileOf(const std::string& dataFile) {
    const std::filesystem::path path(dataFile);
    const std::string stem = path.stem().string();
    // The first match wins; with none, the expected path is still returned, so a missing notes
    // file is left to its readers.
    for (const auto& candidate : listMatching(path.parent_path().string(), stem + ".TXT"))
        return candidate;
    return baseWithoutExtension(dataFile) + ".TXT";
}

} // namespace

const DeliveryLayout& opeaLayout() {
    // Each entry is start, length and destination, which deliveryImportMap copies into STARTPOS,
    // LENGTH and the mapping. This layout reads DAT files and has notes.
    static const DeliveryLayout layout{{{11, 20, 1},   // code
                                        {31, 35, 2},   // description
                                        {66, 10, 9},   // list
                                        {76, 10, 3},   // sell
                                        {86, 2, 11},   // discount code
                                        {88, 20, 14},  // supersession
                                        {108, 1, 15},  // status
                                        {109, 1, 12},  // tax code
                                        {111, 4, 17},  // minimum order
                                        {115, 4, 18},  // class
                                        {119, 8, 19}}, // spare
                                       {0, 5},
                                       "DAT",
                                       true};
    return layout;
}

const DeliveryLayout& electroluxLayout() {
    // Zero-length entries take no text, so those destinations get empty fields; this layout reads
    // TXT files and has no notes.
    static const DeliveryLayout layout{{{1, 19, 1},   // code
                                        {20, 41, 2},  // description, cut to the field
                                        {61, 1, 15},  // status
                                        {62, 13, 9},  // list
                                        {75, 16, 10}, // cost
                                        {91, 15, 14}, // supersession
                                        {1, 0, 11},   // discount code: blank
                                        {1, 0, 12},   // tax code: blank
                                        {1, 0, 17},   // minimum order: 0
                                        {1, 0, 18},   // class: blank
                                        {1, 0, 19}},  // spare: blank
                                       {0, 5},
                                       "TXT",
                                       false};
    return layout;
}

DeliverySource::DeliverySource(std::vector<std::string> dataFiles, const DeliveryLayout& layout,
                               bool removeSpaces, std::string description)
    : m_files(std::move(dataFiles)), m_layout(layout), m_removeSpaces(removeSpaces),
      m_description(std::move(description)) {}

DeliverySource::~DeliverySource() = default;

bool DeliverySource::openNext() {
    // Both readers are dropped first, so a failed open or the end of the list leaves none open.
    m_reader.reset();
    m_notes.reset();
    const int next = m_current + 1;
    if (next >= static_cast<int>(m_files.size())) return false;
    const std::string& path = m_files[static_cast<std::size_t>(next)];
    auto reader = std::make_unique<FlatReader>(path, EndOfRecord::Lf, false);
    if (!reader->isOpen()) {
        // The kept error makes next() stop for good rather than skip to the following file.
        m_error = "Error: " + path + ": " + std::strerror(errno);
        return false;
    }
    if (m_layout.notes) m_notes = std::make_unique<OpeaNotes>(notesFileOf(path), m_removeSpaces);
    m_estimate = estimateRecords(path);
    m_recordsInFile = 0;
    m_reader = std::move(reader);
    m_current = next;
    ++m_filesRead;
    return true;
}

bool DeliverySource::next(std::vector<std::string>& fields) {
    // An exhausted file opens the next one, and the loop ends only with a record, an error or no
    // files left.
    while (!m_reader || !m_reader->next(m_line))
        if (!m_error.empty() || !openNext()) return false;
    // A CRLF line read up to its line feed keeps the carriage return, so it is removed before the
    // positions are cut.
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    ++m_recordsInFile;
    const auto& layoutFields = m_layout.fields;
    const std::size_t notesSource = layoutFields.size();
    // One slot past the layout's fields holds the notes; it is cleared for every record, so
    // layouts without notes give an empty last field.
    fields.resize(notesSource + 1);
    for (std::size_t i = 0; i < layoutFields.size(); ++i)
        fields[i].assign(fieldText(m_line, layoutFields[i].start, layoutFields[i].length));
    for (const std::size_t code : m_layout.codeFields)
        fields[code] = normalisePartCode(fields[code], m_removeSpaces);
    fields[notesSource].clear();
    // Notes are looked up by the first field as normalised above, and only when that field is not
    // blank.
    if (m_notes && !fields.front().empty()) m_notes->memoFor(fields.front(), fields[notesSource]);
    return true;
}

double DeliverySource::fraction() const {
    if (m_files.empty()) return 1;
    // Finished files count whole and the current one counts as records read over its estimate,
    // capped at 1. For example, 500 of an estimated 1000 records in the second of 4 files gives (1
    // + 0.5) / 4 = 0.375.
    const double inFile =
        m_current < 0
            ? 0
            : std::min(1.0, static_cast<double>(m_recordsInFile) / static_cast<double>(m_estimate));
    return (std::max(0, m_current.load()) + inFile) / static_cast<double>(m_files.size());
}

std::string DeliverySource::currentFile() const {
    // m_current is read once, so the index used is the one that was tested.
    const int current = m_current;
    return current < 0 ? std::string()
                       : std::filesystem::path(m_files[static_cast<std::size_t>(current)])
                             .filename()
                             .string();
}

std::string DeliverySource::checkFiles(bool& refused) const {
    // Files are checked in order and the first problem is returned. refused is set only for a file
    // whose content is rejected, not for one that cannot be opened.
    refused = false;
    for (const auto& path : m_files) {
        if (std::ifstream in(path, std::ios::binary); !in)
            return "Error: " + path + ": " + std::strerror(errno);
        std::string problem = sourceProblem(sampleSource(path), path);
        // Notes may be missing or empty, never other than text.
        if (problem.empty() && m_layout.notes) {
            const std::string notes = notesFileOf(path);
            // A notes file is refused only when its sample is binary.
            if (const SourceSample sample = sampleSource(notes); sample.binary)
                problem = sourceProblem(sample, notes);
        }
        if (!problem.empty()) {
            refused = true;
            return problem;
        }
    }
    return {};
}

DeliveryOutcome importDelivery(const std::string& priceFile, DeliverySource& source,
                               const ProgressCallback& progress) {
    DeliveryOutcome outcome;
    // Nothing is imported unless every file passes the check.
    outcome.error = source.checkFiles(outcome.refused);
    if (!outcome.error.empty()) return outcome;
    outcome.import = runImport(priceFile, source, deliveryImportMap(source.layout()),
                               deliveryImportOptions(source.removesSpaces()), progress);
    outcome.files = source.filesRead();
    // An open failure during the run is returned beside the import result.
    outcome.error = source.error();
    return outcome;
}

ImportMap deliveryImportMap(const DeliveryLayout& layout) {
    ImportMap map;
    const std::size_t count = layout.fields.size();
    // The loop runs one past the fields to add the notes source, without positions, as SEQ count +
    // 1. For example, 11 fields with notes give sources 1 to 11 plus 12.
    for (std::size_t i = 0; i <= count; ++i) {
        if (i == count && !layout.notes) break;
        SourceField field;
        field.SEQ = static_cast<int>(i) + 1;
        if (i < count) {
            field.STARTPOS = layout.fields[i].start;
            field.LENGTH = layout.fields[i].length;
        }
        map.sources.push_back(field);
        map.map(field.SEQ, i < count ? layout.fields[i].destination : kNotesDestination);
    }
    return map;
}

ImportOptions deliveryImportOptions(bool removeSpaces) {
    ImportOptions options;
    options.assumeCents = true;
    options.removeSpaces = removeSpaces;
    options.keepUnmapped = true;
    options.emptyLeaves.set(kNotesDestination);
    return options;
}

long long estimateRecords(const std::string& path) {
    FlatReader reader(path, EndOfRecord::Lf, false);
    std::string line;
    std::size_t length = 0;
    int sampled = 0;
    while (sampled < kEstimateSample && reader.next(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        length += line.size();
        ++sampled;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Returning at least 1 keeps fraction() from dividing by zero.
    if (sampled == 0 || error) return 1;
    // Each record is taken as the sampled lines' average length plus 2 bytes for the line end. For
    // example, an average of 126 gives 128, so a 1,280,000-byte file estimates 10,000 records.
    const std::size_t perRecord = length / static_cast<std::size_t>(sampled) + 2;
    return std::max<long long>(1, static_cast<long long>(size / perRecord));
}

std::vector<std::string> deliveryDataFiles(const std::string& folder, const std::string& mask,
                                           const DeliveryLayout& layout) {
    std::vector<std::string> data;
    for (auto& path : listMatching(folder, mask))
        if (upperExtension(path) == layout.dataExtension) data.push_back(std::move(path));
    return data;
}

} // namespace import
