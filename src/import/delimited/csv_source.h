#pragma once

#include "import/delimited/csv_reader.h"
#include "import/engine/import_run.h"

#include <map>

namespace import {

// The delimited reader as a record source: source field n is the record's n-th field.
// A record with more or fewer fields than most records have is counted: a quote or a
// separator the file's writer did not mean shifts the fields of that record.
class CsvSource : public RecordSource {
public:
    CsvSource(const std::string& path, CsvFormat format) : m_path(path), m_reader(path, format) {}
    bool isOpen() const { return m_reader.isOpen(); }
    bool next(std::vector<std::string>& fields) override;
    double fraction() const override { return m_reader.fraction(); }
    std::string description() const override { return m_path; }
    // "N records of PATH have more or fewer fields than the F that most have (the first
    // is record R)" when the records read differ in their field count; "" otherwise.
    std::string warning() const override;

private:
    std::size_t usualFieldCount() const;
    // The records read whose field count is not the most common one.
    long long unevenRecords() const;

    std::string m_path;
    CsvReader m_reader;
    long long m_records = 0;
    // How many records had each field count, and the number of the first with each.
    std::map<std::size_t, std::pair<long long, long long>> m_fieldCounts;
};

// The source fields record `record` (from 0) of a delimited file offers (1 up to the
// last non-empty one of the first 150), each described by its text there; false when
// the file cannot be read or has no such record.
bool csvSourceFields(const std::string& path, CsvFormat format, std::size_t record,
                     std::vector<SourceField>& sources);

} // namespace import
