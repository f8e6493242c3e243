/*
 * Wraps one linked file in a record buffer whose fields are reached by name. `open` and `create`
 * first build the shared data file and check or create its table against `linkedSpec`, and only
 * then construct the object. The constructor maps each field name to its column. Every getter and
 * setter resolves the name through that map and works on the table's current record in place, so a
 * `get` or `next` on `table()` must load a record before `text`, `number` and the others mean
 * anything. Unknown key or field names throw `logic_error` instead of returning a status.
 */
#include "linked/linked_table.h"

#include <stdexcept>

namespace linked {

// The map keys are views of the names held in the table's spec, not copies. `emplace` never
// replaces, so a repeated field name would keep its first column.
LinkedTable::LinkedTable(LinkedFile file, std::shared_ptr<store::DataFile> data)
    : m_file(file), m_data(std::move(data)), m_table(m_data, linkedSpec(file)) {
    const auto& fields = m_table.spec().fields;
    for (std::size_t i = 0; i < fields.size(); ++i)
        m_columns.emplace(fields[i].name, static_cast<int>(i));
}

// `out` is set only when every step succeeds. Any failing status is returned with `out` left as it
// was.
store::Status LinkedTable::open(LinkedFile file, const std::string& path,
                                std::unique_ptr<LinkedTable>& out) {
    std::shared_ptr<store::DataFile> data;
    store::Status status = store::DataFile::open(path, store::OpenMode::Shared, data);
    if (!status) return status;
    const store::TableSpec& spec = linkedSpec(file);
    status = data->checkTable(spec);
    // A not-found from `checkTable` means the file opened but lacks this table. It is reported as
    // a file of another kind, which keeps `kFileNotFound` meaning a file that is absent.
    if (status.code == store::kFileNotFound)
        return store::makeStatus(store::kInvalidDataFile,
                                 path + " holds no " + linkedFileInfo(file).role + " table");
    // The rebuild's own status replaces the check's, so a failed rebuild ends the open with that
    // failure.
    if (status.code == store::kKeysNeedRebuilding) status = data->buildKeys(spec);
    if (!status) return status;
    out.reset(new LinkedTable(file, std::move(data)));
    return {};
}

// Each step runs only after the one before it succeeded, and the first failure is the status
// returned. On any failure `out` is untouched.
store::Status LinkedTable::create(LinkedFile file, const std::string& path,
                                  std::unique_ptr<LinkedTable>& out) {
    std::shared_ptr<store::DataFile> data;
    store::Status status = store::DataFile::create(path, data);
    if (status) status = data->createTable(linkedSpec(file));
    if (status) out.reset(new LinkedTable(file, std::move(data)));
    return status;
}

// `keyIndex` gives a negative index for a name the spec lacks. Key names are fixed in the calling
// code, so this is treated as a programming error.
int LinkedTable::key(const char* name) const {
    const int index = m_table.spec().keyIndex(name);
    if (index < 0) throw std::logic_error(std::string("no key ") + name);
    return index;
}

int LinkedTable::column(const char* field) const {
    const auto found = m_columns.find(field);
    if (found == m_columns.end())
        throw std::logic_error(std::string("no field ") + field + " in " + m_table.spec().name);
    return found->second;
}

// `std::get` throws `bad_variant_access` when the column holds another type, for example `text` on
// a numeric field.
std::string LinkedTable::text(const char* field) const {
    return std::get<std::string>(m_table.record()[static_cast<std::size_t>(column(field))]);
}

std::int64_t LinkedTable::integer(const char* field) const {
    return std::get<std::int64_t>(m_table.record()[static_cast<std::size_t>(column(field))]);
}

// DECIMAL columns are stored as scaled integers, so a stored 12345 in a field of 2 places reads
// back as 123.45.
runtime::Decimal LinkedTable::decimal(const char* field) const {
    const int index = column(field);
    return runtime::Decimal::fromScaled(
        std::get<std::int64_t>(m_table.record()[static_cast<std::size_t>(index)]),
        m_table.spec().fields[static_cast<std::size_t>(index)].places);
}

// A REAL column holds a double and is returned as it is. Any other column is read through
// `decimal`, which looks the column up a second time.
double LinkedTable::number(const char* field) const {
    const int index = column(field);
    const store::Value& value = m_table.record()[static_cast<std::size_t>(index)];
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return decimal(field).toDouble();
}

void LinkedTable::setText(const char* field, const std::string& value) {
    const auto index = static_cast<std::size_t>(column(field));
    m_table.record()[index] = store::normalised(m_table.spec().fields[index], value);
}

void LinkedTable::setInteger(const char* field, std::int64_t value) {
    const auto index = static_cast<std::size_t>(column(field));
    m_table.record()[index] = store::normalised(m_table.spec().fields[index], value);
}

void LinkedTable::setDecimal(const char* field, const runtime::Decimal& value) {
    const auto index = static_cast<std::size_t>(column(field));
    // The value is scaled to the field's places before it is stored, so the buffer always holds
    // the integer form that `decimal` expects.
    m_table.record()[index] = value.toScaled(m_table.spec().fields[index].places);
}

// A REAL field takes the double unchanged. Any other field goes through `Decimal`, so 2.5 stored
// in a field of 0 places becomes 3, and -2.5 becomes -3.
void LinkedTable::setNumber(const char* field, double value) {
    const auto index = static_cast<std::size_t>(column(field));
    if (m_table.spec().fields[index].type == store::FieldType::Real)
        m_table.record()[index] = value;
    else
        setDecimal(field, runtime::Decimal::fromDouble(value));
}

} // namespace linked
