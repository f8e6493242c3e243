#include "import/engine/source_sample.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace import {
namespace {

constexpr std::size_t kSampleBytes = 64 * 1024;

bool isControlByte(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f') || c == 0x7F;
}

} // namespace

SourceSample sampleSource(const std::string& path) {
    SourceSample sample;
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        sample.folder = true;
        return sample;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(path, error)) return sample;
    sample.readable = true;
    std::string bytes(kSampleBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t controls = 0;
    std::array<std::size_t, 3> ends{}; // CR-LF, CR, LF, as EndOfRecord numbers them
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0) sample.binary = true;
        controls += isControlByte(c);
        if (c == '\r')
            ++ends[i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 0 : 1];
        else if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            ++ends[2];
    }
    if (controls * 10 > bytes.size()) sample.binary = true;
    std::size_t best = 0;
    for (std::size_t i = 1; i < ends.size(); ++i)
        if (ends[i] > ends[best]) best = i;
    if (ends[best] > 0) sample.end = static_cast<EndOfRecord>(best);
    return sample;
}

std::string sourceProblem(const SourceSample& sample, const std::string& path) {
    if (sample.folder) return path + " is a folder, not a price list";
    if (!sample.readable) return "cannot read " + path;
    if (sample.binary) return path + " holds binary data, not a text price list";
    return {};
}

std::string endOfRecordWarning(const SourceSample& sample, const std::string& path,
                               EndOfRecord chosen) {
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
    return "LF";
}

} // namespace import
