/*
 * Looks at the start of a source file before import. It reports whether the file is a folder,
 * unreadable, binary or empty, and which record end it mostly uses. sampleSource reads the first
 * 64 KiB, cuts the sample at the text end that dosEndOfFile returns, and runs every check on it.
 * Only the empty check reads further into the file. sourceProblem and endOfRecordWarning turn the
 * SourceSample into a message, and endOfRecordName names the record ends.
 */
#include "import/engine/source_sample.h"

#include "import/engine/text_end.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>

namespace import {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;

// Tab, CR, LF and form feed are usual in text and not counted; DEL is counted.
bool isControlByte(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Whether the text from where `in` stands up to `end` holds anything but blanks.
bool holdsText(std::ifstream& in, std::uint64_t end) {
    std::string block(kSampleBytes, '\0');
    // Reading resumes where the sample read stopped, and stops at `end`.
    for (std::uint64_t at = static_cast<std::uint64_t>(in.tellg()); in && at < end;) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // A block may run past `end`; only the part before it is checked.
        const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(in.gcount()), end - at));
        if (!std::all_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got), isBlank))
            return true;
        at += got;
    }
    return false;
}

bool isBinary(std::string_view bytes) {
    std::size_t controls = 0;
    for (const char c : bytes) {
        // A single zero byte makes the sample binary at once.
        if (c == '\0') return true;
        controls += isControlByte(static_cast<unsigned char>(c));
    }
    // More than one control byte in ten means binary: 7 in 64 bytes gives 70 > 64. An empty sample
    // counts as text.
    return controls * 10 > bytes.size();
}

std::optional<EndOfRecord> mostUsedEnd(std::string_view bytes) {
    std::array<std::size_t, 3> ends{}; // CR-LF, CR, LF, as EndOfRecord numbers them
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r')
            ++ends[i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 0 : 1];
        else if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++ends[2];
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < ends.size(); ++i)
        if (ends[i] > ends[best]) best = i;
    // A sample without any record end gives no guess.
    if (ends[best] == 0) return std::nullopt;
    return static_cast<EndOfRecord>(best);
}

} // namespace

SourceSample sampleSource(const std::string& path) {
    SourceSample sample;
    std::error_code error;
    // Passing `error` keeps the check from throwing; a failed check reads as not a folder.
    if (std::filesystem::is_directory(path, error)) {
        sample.folder = true;
        return sample;
    }
    std::ifstream in(path, std::ios::binary);
    // A path that opens but is not a regular file counts as unreadable.
    if (!in || !std::filesystem::is_regular_file(path, error)) return sample;
    sample.readable = true;
    std::string bytes(kSampleBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const std::optional<std::uint64_t> textEnd = dosEndOfFile(path);
    // Bytes past the text end are left out of the sample.
    if (textEnd && *textEnd < bytes.size()) bytes.resize(static_cast<std::size_t>(*textEnd));
    // Only a full sample can hide text further on. In that case the rest is read up to the text
    // end, or to the file's end when there is none.
    sample.empty = std::all_of(bytes.begin(), bytes.end(), isBlank) &&
                   (bytes.size() < kSampleBytes ||
                    !holdsText(in, textEnd.value_or(std::numeric_limits<std::uint64_t>::max())));
    sample.binary = isBinary(bytes);
    sample.end = mostUsedEnd(bytes);
    return sample;
}

std::string sourceProblem(const SourceSample& sample, const std::string& path) {
    if (sample.folder) return path + " is a folder, not a price list";
    if (!sample.readable) return "cannot read " + path;
    if (sample.binary) return path + " holds binary data, not a text price list";
    if (sample.empty) return path + " holds no record";
    return {};
}

std::string endOfRecordWarning(const SourceSample& sample, const std::string& path,
                               EndOfRecord chosen) {
    // No warning when the sample showed no record end, or when it agrees with the choice.
    if (!sample.end || *sample.end == chosen) return {};
    return "The records of " + path + " end with " + endOfRecordName(*sample.end) + ", not " +
           endOfRecordName(chosen);
}

const char* endOfRecordName(EndOfRecord end) {
    switch (end) {
    case EndOfRecord::CrLf:
        return "CR-LF";
    case EndOfRecord::Cr:
        return "CR";
    case EndOfRecord::Lf:
        break;
    }
    // Lf, and any value outside the three cases, names LF.
    return "LF";
}

} // namespace import
