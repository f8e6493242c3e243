#pragma once

#include "store/data_file.h"
#include "store/record_layout.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace core {

// The tables one window or job has open: its own connections, shared by its
// tables of one file, and a use count per table.
class TableContext {
public:
    // The open step, for every table of the program. Opens table `fullName`
    // ("path\!TABLE") declared by `spec`, creating a missing file or table,
    // offering to rebuild missing keys, and counting uses. Failures show the
    // standard messages; those that end the program throw runtime::ProgramEnd.
    std::shared_ptr<store::DataFile> open(const std::string& fullName,
                                          const store::TableSpec& spec);
    // Counts one use less; the table's file is closed when its last table closes.
    void close(const std::string& fullName);
    int useCount(const std::string& fullName) const;

private:
    std::shared_ptr<store::DataFile> openFile(const std::string& fullName, const std::string& path);
    void ensureTable(store::DataFile& file, const std::string& fullName,
                     const store::TableSpec& spec);

    std::map<std::string, std::shared_ptr<store::DataFile>> m_files;
    std::map<std::string, int> m_uses;
};

// A record the program's files cannot be without (one a start-up seed makes) that could not be
// read or written ends the program, as a file that could not be made does; a record that is
// not there is no failure.
void requireSeedRecord(const std::string& fullName, const store::Status& status);

enum class RuledWrite { Add, Put, Erase };

// True when table `tableName` has a write rule (see record_rules.h).
bool hasWriteRule(const std::string& tableName);
// Runs `write`, the add, rewrite or delete of the current record of `table` (its row
// buffer filled), in one transaction with the table's write rule.
store::Status writeUnderRule(TableContext& context, const std::string& fullName,
                             store::Table& table, RuledWrite kind,
                             const std::function<store::Status()>& write);

// A table opened through the open step for the life of this object, with its
// record struct as buffer (code reads CAT.record.CODE). Its adds, rewrites and
// deletes run the table's write rule.
template <class T> class OpenedTable : public store::RecordTable<T> {
    using Base = store::RecordTable<T>;

public:
    OpenedTable(TableContext& context, const std::string& fullName, const store::Layout<T>& layout)
        : Base(context.open(fullName, layout.spec()), layout), m_context(context),
          m_name(fullName) {}
    ~OpenedTable() { m_context.close(m_name); }
    OpenedTable(const OpenedTable&) = delete;
    OpenedTable& operator=(const OpenedTable&) = delete;

    const std::string& name() const { return m_name; }
    TableContext& context() const { return m_context; }

    store::Status add() {
        return ruled(RuledWrite::Add, [this] { return Base::add(); });
    }
    store::Status put() {
        return ruled(RuledWrite::Put, [this] { return Base::put(); });
    }
    store::Status erase() {
        return ruled(RuledWrite::Erase, [this] { return Base::erase(); });
    }

private:
    template <class Write> store::Status ruled(RuledWrite kind, Write write) {
        if (!hasWriteRule(this->spec().name)) return write();
        if (kind != RuledWrite::Erase) this->pushRecord();
        return writeUnderRule(m_context, m_name, this->table(), kind, write);
    }

    TableContext& m_context;
    std::string m_name;
};

} // namespace core
