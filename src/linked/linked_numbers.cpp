/*
 * Hands out the next purchase order or job number of the linked program. It opens the KORVO
 * control file and the matching header file, then reads and holds the first control record in
 * company-key order. It steps the stored last number past any number a header already uses and
 * puts the record back with the new value. Any failure to open, read, hold or write returns 0 with
 * `error` set.
 */
#include "linked/linked_numbers.h"

#include "linked/linked_table.h"

#include <memory>

namespace linked {
namespace {

// Ties a document kind to its header file, the key and field that look a number up there, and the
// control-record field holding the last number issued.
struct NumberedFile {
    LinkedFile file;
    const char* key;
    const char* field;
    const char* lastField; // in the control record
};

NumberedFile numberedFile(LinkedDocument kind) {
    return kind == LinkedDocument::Order
               ? NumberedFile{LinkedFile::AORH, "ORDNO_KEY", "ORDNO", "LAST_ORD_NO"}
               : NumberedFile{LinkedFile::BKH, "JOBNO_KEY", "JOBNO", "LAST_JOB_NO"};
}

// Clears the record buffer before setting the number, then looks it up on the header key; any
// failed get, not only a missing record, lets the number be used.
bool numberTaken(LinkedTable& headers, const NumberedFile& numbered, std::int64_t number) {
    headers.clear();
    headers.setInteger(numbered.field, number);
    return headers.table().get(headers.key(numbered.key)).ok();
}

} // namespace

std::int64_t nextLinkedDocumentNumber(const LinkedFileSet& files, LinkedDocument kind,
                                      std::string& error) {
    const NumberedFile numbered = numberedFile(kind);
    const auto fail = [&error](const store::Status& status) {
        error = status.text + " Error Reading KORVO Control File |";
        return std::int64_t{0};
    };
    std::unique_ptr<LinkedTable> control, headers;
    if (const store::Status opened =
            LinkedTable::open(LinkedFile::ACTL, files.path(LinkedFile::ACTL), control);
        !opened)
        return fail(opened);
    if (const store::Status opened =
            LinkedTable::open(numbered.file, files.path(numbered.file), headers);
        !opened)
        return fail(opened);
    store::Table& record = control->table();
    // No COMPANY value is set, so setKey followed by next reads the first control record in
    // COMPANY_KEY order.
    record.setKey(control->key("COMPANY_KEY"));
    store::Status status = record.next();
    // The record is held from here until put, so the read, the increment and the write-back all
    // happen on a held record.
    if (status) status = record.hold();
    if (!status) return fail(status);
    std::int64_t number = control->integer(numbered.lastField);
    // Example: last number 100 with headers 101 and 102 already present; the loop tries 101, then
    // 102, then stops at 103, which is stored and returned.
    do {
        ++number;
    } while (numberTaken(*headers, numbered, number));
    control->setInteger(numbered.lastField, number);
    if (status = record.put(); !status) return fail(status);
    return number;
}

} // namespace linked
