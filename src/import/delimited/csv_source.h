#pragma once

#include "import/delimited/csv_reader.h"
#include "import/engine/import_run.h"

namespace import {

// The delimited reader as a record source: source field n is the record's n-th field.
class CsvSource : public RecordSource {
public:
    CsvSource(const std::string& path, CsvFormat format) : m_path(path), m_reader(path, format) {}
    bool isOpen() const { return m_reader.isOpen(); }
    bool next(std::vector<std::string>& fields) override { return m_reader.next(fields); }
    double fraction() const override { return m_reader.fraction(); }
    std::string description() const override { return m_path; }

private:
    std::string m_path;
    CsvReader m_reader;
};

// The source fields record `record` (from 0) of a delimited file offers (1 up to the
// last non-empty one of the first 150), each described by its text there; false when
// the file cannot be read or has no such record.
bool csvSourceFields(const std::string& path, CsvFormat format, std::size_t record,
                     std::vector<SourceField>& sources);

} // namespace import
