/*
 * Wraps the delimited reader as a record source that tallies, for each field count, how many
 * records had it and the 1-based number of the first one. From those tallies it derives the most
 * common count and a warning naming how many records differ and where the first of them is.
 */
#include "import/delimited/csv_source.h"

#include <algorithm>

namespace import {

bool CsvSource::next(std::vector<std::string>& fields) {
    if (!m_reader.next(fields)) return false;
    auto& [records, first] = m_fieldCounts[fields.size()];
    // A count met for the first time creates a {0, 0} entry, which then takes the current record's
    // number, so the third record read gets 3.
    if (records++ == 0) first = m_records + 1;
    ++m_records;
    return true;
}

// The most common count; of two as common, the one met first.
std::size_t CsvSource::usualFieldCount() const {
    std::size_t usual = 0;
    std::pair<long long, long long> best{0, 0};
    for (const auto& [count, seen] : m_fieldCounts)
        if (seen.first > best.first || (seen.first == best.first && seen.second < best.second))
            usual = count, best = seen;
    return usual;
}

long long CsvSource::unevenRecords() const {
    const auto usual = m_fieldCounts.find(usualFieldCount());
    // Every record not of the usual count is uneven: 100 records read with 90 of the usual count
    // give 10, and nothing read gives 0.
    return usual == m_fieldCounts.end() ? 0 : m_records - usual->second.first;
}

std::string CsvSource::warning() const {
    const long long uneven = unevenRecords();
    if (uneven == 0) return {};
    const std::size_t usual = usualFieldCount();
    long long first = m_records;
    for (const auto& [count, seen] : m_fieldCounts)
        if (count != usual) first = std::min(first, seen.second);
    return std::to_string(uneven) + (uneven == 1 ? " record of " : " records of ") + m_path +
           (uneven == 1 ? " has" : " have") + " more or fewer fields than the " +
           std::to_string(usual) + " that most have (the first is record " +
           std::to_string(first) + ")";
}

bool csvSourceFields(const std::string& path, CsvFormat format, std::size_t record,
                     std::vector<SourceField>& sources) {
    CsvReader reader(path, format);
    std::vector<std::string> fields;
    // Reads record + 1 records, so record 0 is the first.
    for (std::size_t i = 0; i <= record; ++i)
        if (!reader.next(fields)) return false;
    sources.clear();
    for (std::size_t n = 1; n <= offeredFieldCount(fields); ++n) {
        SourceField field;
        field.SEQ = static_cast<int>(n);
        field.DESC = fields[n - 1];
        sources.push_back(field);
    }
    return true;
}

} // namespace import
