/*
 * Guesses how a delimited file is written by reading its start several times. Each candidate
 * separator reads up to 30 records and is scored by how many share one field count. The winning
 * separator then drives two checks: a quote check on a raw sample of up to 64 KB, and a header
 * check on a fresh reading of the records. The encoding is judged from that same raw sample.
 */
#include "import/delimited/csv_detect.h"

#include "runtime/text_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace import {
namespace {

// These limits bound every guess: at most 64 KB of raw bytes for the quote and encoding checks,
// and at most 30 records per reading.
constexpr std::size_t kSampleBytes = 64 * 1024;
constexpr std::size_t kSampleRecords = 30;

std::string sampleOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string sample(kSampleBytes, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    // Whole lines only, so that a character cut at the end does not look foreign.
    if (sample.size() == kSampleBytes)
        if (const std::size_t end = sample.find_last_of('\n'); end != std::string::npos)
            sample.resize(end + 1);
    return sample;
}

std::vector<std::vector<std::string>> recordsOf(const std::string& path, CsvFormat format) {
    CsvReader reader(path, format);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    while (records.size() < kSampleRecords && reader.next(fields))
        records.push_back(fields);
    return records;
}

// How many sampled records have the most common field count, when that count is
// above one: a separator the file does not use splits nothing.
std::size_t agreement(const std::vector<std::vector<std::string>>& records) {
    std::map<std::size_t, std::size_t> counts;
    for (const auto& record : records)
        ++counts[record.size()];
    std::size_t best = 0;
    for (const auto& [fieldCount, agreeing] : counts)
        if (fieldCount > 1) best = std::max(best, agreeing * 1000 + fieldCount);
    return best;
}

bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    // strtod must consume the whole text: "12" counts, but "12 kg" and "12," do not.
    return end && *end == '\0';
}

// A column whose later records, where filled, are mostly numbers while the first
// record's is a text.
bool firstRecordNamesColumns(const std::vector<std::vector<std::string>>& records) {
    if (records.size() < 2) return false;
    const auto& first = records.front();
    for (std::size_t column = 0; column < first.size(); ++column) {
        std::size_t numbers = 0, filled = 0;
        for (std::size_t i = 1; i < records.size(); ++i) {
            if (column >= records[i].size() || records[i][column].empty()) continue;
            ++filled;
            numbers += isNumber(records[i][column]);
        }
        // This is a majority test: 20 numbers among 25 filled values gives 40 > 25, while a column
        // never filled later gives 0 > 0 and cannot decide.
        if (numbers * 2 > filled && !first[column].empty() && !isNumber(first[column])) return true;
    }
    return false;
}

bool someFieldStartsWithAQuote(const std::string& sample, char separator) {
    for (std::size_t i = 0; i < sample.size(); ++i)
        if (sample[i] == '"' && (i == 0 || sample[i - 1] == separator || sample[i - 1] == '\n' ||
                                 sample[i - 1] == '\r'))
            return true;
    return false;
}

} // namespace

CsvGuess detectCsvFormat(const std::string& path) {
    CsvGuess guess;
    std::size_t best = 0;
    for (const char separator : {',', '\t', ';', '|'}) {
        const std::size_t score = agreement(recordsOf(path, {separator, true, false}));
        // The test is strictly greater, so on a tie the earlier candidate keeps the win, and when
        // none scores the default comma stays.
        if (score > best) best = score, guess.format.separator = separator;
    }
    const std::string sample = sampleOf(path);
    guess.quotesSeen = someFieldStartsWithAQuote(sample, guess.format.separator);
    guess.encoding = sample.rfind("\xEF\xBB\xBF", 0) == 0 ? "UTF-8 with BOM"
                     : runtime::isValidUtf8(sample)       ? "UTF-8"
                                                          : "Windows-1252";
    // The records are read again with the chosen separator, because the scoring readings were not
    // kept.
    guess.header = firstRecordNamesColumns(recordsOf(path, guess.format));
    return guess;
}

} // namespace import
