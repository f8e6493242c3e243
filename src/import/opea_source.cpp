/*
 * Reads OPEA price lists: one or more fixed-layout .DAT files read in turn as one stream of
 * records. Each record is cut into eleven fields at fixed columns, plus a notes text looked up by
 * part code in the matching .TXT file. The file also supplies the import map and options for that
 * layout, checks the files before a run, and estimates progress from the records read against a
 * size-based estimate for each file.
 */
#include "import/opea_source.h"

#include "import/file_masks.h"
#include "import/price_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace import {
namespace {

struct OpeaField {
    int start, length, destination;
};

// The part record's fields in source order; the notes follow as the last source.
constexpr OpeaField kFields[] = {
    {11, 20, 1},  // code
    {31, 35, 2},  // description
    {66, 10, 9},  // list
    {76, 10, 3},  // sell
    {86, 2, 11},  // discount code
    {88, 20, 14}, // supersession
    {108, 1, 15}, // status
    {109, 1, 12}, // tax code
    {111, 4, 17}, // minimum order
    {115, 4, 18}, // class
    {119, 8, 19}, // spare
};
constexpr std::size_t kFieldCount = std::size(kFields);
constexpr std::size_t kCodeField = 0, kSuperField = 5, kNotesSource = kFieldCount;
constexpr int kNotesDestination = 23;
constexpr int kEstimateSample = 10;

std::string baseWithoutExtension(const std::string& path) {
    return std::filesystem::path(path).replace_extension().string();
}

// The notes file of a data file: the same name with ".TXT" in any case.
std::string notesFileOf(const std::string& dataFile) {
    const std::filesystem::path path(dataFile);
    const std::string stem = path.stem().string();
    // The first name listMatching returns is taken; without one, the data file's path with ".TXT"
    // is used.
    for (const auto& candidate : listMatching(path.parent_path().string(), stem + ".TXT"))
        return candidate;
    return baseWithoutExtension(dataFile) + ".TXT";
}

} // namespace

OpeaSource::OpeaSource(std::vector<std::string> dataFiles, bool removeSpaces,
                       std::string description)
    : m_files(std::move(dataFiles)), m_removeSpaces(removeSpaces),
      m_description(std::move(description)) {}

OpeaSource::~OpeaSource() = default;

bool OpeaSource::openNext() {
    // Reader and notes are released before anything else, so after the last file, or a file that
    // fails to open, neither is left.
    m_reader.reset();
    m_notes.reset();
    const int next = m_current + 1;
    if (next >= static_cast<int>(m_files.size())) return false;
    const std::string& path = m_files[static_cast<std::size_t>(next)];
    // Lines are split at LF; a CR left by CR-LF is removed in next().
    auto reader = std::make_unique<FlatReader>(path, EndOfRecord::Lf, false);
    if (!reader->isOpen()) {
        // The error stays set, so later calls to next() stop at once instead of trying the
        // following files.
        m_error = "Error: " + path + ": " + std::strerror(errno);
        return false;
    }
    m_notes = std::make_unique<OpeaNotes>(notesFileOf(path), m_removeSpaces);
    m_estimate = estimateRecords(path);
    m_recordsInFile = 0;
    m_reader = std::move(reader);
    m_current = next;
    ++m_filesRead;
    return true;
}

bool OpeaSource::next(std::vector<std::string>& fields) {
    // A file that runs out opens the next one, which may also be empty, until a record is found or
    // the files end.
    while (!m_reader || !m_reader->next(m_line))
        if (!m_error.empty() || !openNext()) return false;
    if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
    ++m_recordsInFile;
    // The eleven fixed fields plus the notes slot; short lines give empty fields.
    fields.resize(kFieldCount + 1);
    for (std::size_t i = 0; i < kFieldCount; ++i)
        fields[i].assign(fieldText(m_line, kFields[i].start, kFields[i].length));
    for (const std::size_t code : {kCodeField, kSuperField})
        fields[code] = normalisePartCode(fields[code], m_removeSpaces);
    fields[kNotesSource].clear();
    // Notes are looked up only for a non-empty code, using the normalised code.
    if (!fields[kCodeField].empty()) m_notes->memoFor(fields[kCodeField], fields[kNotesSource]);
    return true;
}

double OpeaSource::fraction() const {
    if (m_files.empty()) return 1;
    const double inFile =
        m_current < 0
            ? 0
            : std::min(1.0, static_cast<double>(m_recordsInFile) / static_cast<double>(m_estimate));
    // With 4 files, the second one open (index 1) and 500 of an estimated 1000 records read, this
    // is (1 + 0.5) / 4 = 0.375.
    return (std::max(0, m_current.load()) + inFile) / static_cast<double>(m_files.size());
}

std::string OpeaSource::currentFile() const {
    const int current = m_current;
    return current < 0 ? std::string()
                       : std::filesystem::path(m_files[static_cast<std::size_t>(current)])
                             .filename()
                             .string();
}

std::string OpeaSource::checkFiles() const {
    for (const auto& path : m_files)
        if (std::ifstream in(path, std::ios::binary); !in)
            return "Error: " + path + ": " + std::strerror(errno);
    return {};
}

OpeaOutcome importOpea(const std::string& priceFile, OpeaSource& source,
                       const ProgressCallback& progress) {
    OpeaOutcome outcome;
    // Every file is opened once up front, so a file that cannot be opened is reported before
    // anything is imported; an error from a later open is taken from the source afterwards.
    outcome.error = source.checkFiles();
    if (!outcome.error.empty()) return outcome;
    outcome.import = runImport(priceFile, source, opeaImportMap(),
                               opeaImportOptions(source.removesSpaces()), progress);
    outcome.files = source.filesRead();
    outcome.error = source.error();
    return outcome;
}

ImportMap opeaImportMap() {
    ImportMap map;
    for (std::size_t i = 0; i <= kFieldCount; ++i) {
        SourceField field;
        field.SEQ = static_cast<int>(i) + 1;
        // The notes source has no columns; its text is filled in by next().
        if (i < kFieldCount) {
            field.STARTPOS = kFields[i].start;
            field.LENGTH = kFields[i].length;
        }
        map.sources.push_back(field);
        map.map(field.SEQ, i < kFieldCount ? kFields[i].destination : kNotesDestination);
    }
    return map;
}

ImportOptions opeaImportOptions(bool removeSpaces) {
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
    if (sampled == 0 || error) return 1;
    // The mean sampled length plus 2 for the line end: 10 records of 1280 bytes in all give 130,
    // so a 130000-byte file is estimated at 1000 records. At least 1 is returned, so fraction()
    // never divides by zero.
    const std::size_t perRecord = length / static_cast<std::size_t>(sampled) + 2;
    return std::max<long long>(1, static_cast<long long>(size / perRecord));
}

std::vector<std::string> opeaDataFiles(const std::string& folder, const std::string& mask) {
    std::vector<std::string> data;
    // Only paths whose extension, in upper case, is DAT are kept from the mask's matches.
    for (auto& path : listMatching(folder, mask))
        if (upperExtension(path) == "DAT") data.push_back(std::move(path));
    return data;
}

} // namespace import
