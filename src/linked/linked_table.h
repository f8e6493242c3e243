#pragma once

#include "linked/linked_layouts.h"
#include "runtime/decimal.h"
#include "store/data_file.h"
#include "store/table.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace linked {

// One linked file opened shared for reading and writing, with a record buffer
// read by field name (ASTK.text("CODE")). A rewrite writes back every field as
// it was read, so the fields this system does not use keep their values; clear()
// blanks them all before an add.
class LinkedTable {
public:
    // Opens the existing file at `path`. Never creates one: a missing file is
    // kFileNotFound, a file of another kind kInvalidDataFile, a table of another
    // layout kLayoutDiffers. Keys an interrupted write left missing are rebuilt.
    static store::Status open(LinkedFile file, const std::string& path,
                              std::unique_ptr<LinkedTable>& out);
    // Creates a new, empty linked file at `path` (demo data and tests).
    static store::Status create(LinkedFile file, const std::string& path,
                                std::unique_ptr<LinkedTable>& out);

    LinkedFile file() const { return m_file; }
    store::Table& table() { return m_table; }
    store::DataFile& dataFile() { return *m_data; }
    int key(const char* name) const;

    void clear() { m_table.clear(); }
    std::string text(const char* field) const;
    // LONG, SHORT, BYTE and dates.
    std::int64_t integer(const char* field) const;
    // REAL, or a DECIMAL as its value.
    double number(const char* field) const;
    runtime::Decimal decimal(const char* field) const;
    void setText(const char* field, const std::string& value);
    void setInteger(const char* field, std::int64_t value);
    // A DECIMAL is rounded half away from zero to its places.
    void setNumber(const char* field, double value);
    void setDecimal(const char* field, const runtime::Decimal& value);

private:
    LinkedTable(LinkedFile file, std::shared_ptr<store::DataFile> data);
    int column(const char* field) const;

    LinkedFile m_file;
    std::shared_ptr<store::DataFile> m_data;
    store::Table m_table;
    // Field names to columns: exports look fields up by name for every record.
    std::unordered_map<std::string_view, int> m_columns;
};

} // namespace linked
