/*
 * Stores import maps and flat layouts in the system tables and reads them back. Each is a header
 * row numbered by SYSID, plus item rows carrying that same SYSID. To save, a function fills the
 * header and hands both tables to saveWithRows. In one transaction, saveWithRows numbers the
 * header one above the last and adds a row per item. To load, a function first checks that the
 * header exists, then walks the K_SYSID key from that number to collect its rows. It turns those
 * rows into destinations or source fields.
 */
#include "import/engine/saved_maps.h"

#include "import/engine/import_map_tables.h"
#include "pricefile/open_table.h"
#include "pricefile/table_names.h"

#include <algorithm>

namespace import {
namespace {

// Duplicate numbers allowed before the RetryQuestion is asked; it is asked again after every
// further three.
constexpr int kRetriesBeforeAsking = 3;

// Adds the header row numbered one above the last; retried on duplicate numbers.
template <class Header>
int addNumbered(core::OpenedTable<Header>& headers, const RetryQuestion& retry,
                store::Status& status) {
    // The header as the caller filled it. previous() overwrites headers.record, so the filled
    // header is put back on each attempt.
    const Header filled = headers.record;
    for (int attempt = 1;; ++attempt) {
        headers.setKey(headers.key("K_SYSID"));
        status = headers.previous();
        // A failure other than kNoMoreRecords returns 0, with status telling why. An empty table
        // starts numbering at 1.
        const int last = status ? headers.record.SYSID : 0;
        if (!status && status.code != store::kNoMoreRecords) return 0;
        headers.record = filled;
        headers.record.SYSID = last + 1;
        status = headers.add();
        if (status) return headers.record.SYSID;
        // A duplicate key means the number was taken after it was read, so the loop reads the last
        // number again.
        if (status.code != store::kDuplicateKey) return 0;
        // Attempts 3, 6, 9 and so on ask. If there is no question, or the answer is no, the result
        // is 0 and status stays kDuplicateKey.
        if (attempt % kRetriesBeforeAsking == 0 && !(retry && retry())) return 0;
    }
}

// The header and its rows in one transaction: a failed row leaves no header behind.
template <class Header, class Row, class Items, class MakeRow>
int saveWithRows(core::OpenedTable<Header>& headers, core::OpenedTable<Row>& rows,
                 const Items& items, const MakeRow& makeRow, const RetryQuestion& retry,
                 store::Status& status) {
    // The transaction spans both files because the header and its rows live in different tables.
    store::Transaction transaction({&headers.table().file(), &rows.table().file()});
    if (status = transaction.status(); !status) return 0;
    const int id = addNumbered(headers, retry, status);
    // addNumbered has already set status; 0 is never a saved number, since numbering starts at 1.
    if (id == 0) return 0;
    for (const auto& item : items) {
        rows.record = makeRow(id, item);
        if (status = rows.add(); !status) return 0;
    }
    status = transaction.commit();
    // The number is returned only once the commit succeeds; a failed commit gives 0.
    return status ? id : 0;
}

template <class Row> std::vector<Row> rowsOf(core::OpenedTable<Row>& rows, int id) {
    std::vector<Row> found;
    rows.clear();
    rows.record.SYSID = id;
    rows.setKeyAt(rows.key("K_SYSID"));
    // setKeyAt places the walk at `id` on K_SYSID. The loop then stops at the first row with
    // another number, so the matching rows must be adjacent in that key's order.
    while (rows.next() && rows.record.SYSID == id)
        found.push_back(rows.record);
    return found;
}

template <class Header> bool exists(core::OpenedTable<Header>& headers, int id) {
    headers.clear();
    headers.record.SYSID = id;
    // Only whether the get succeeds matters; the header's fields are not used.
    return headers.get(headers.key("K_SYSID")).ok();
}

} // namespace

int saveImportMap(const ImportMap& map, const SavedMapHeader& header, const RetryQuestion& retry,
                  store::Status& status) {
    core::TableContext context;
    core::OpenedTable<ImplRecord> maps(context, core::systemTableName("ImpLayT"), implLayout());
    core::OpenedTable<SubimRecord> rows(context, core::systemTableName("SubImpLayT"),
                                        subimLayout());
    // SYSID 0 here; addNumbered replaces it with the real number.
    maps.record =
        ImplRecord{0, header.priceFile, header.sourceFile, header.type, header.description};
    return saveWithRows(
        maps, rows, map.destinations,
        [](int id, const DestinationField& destination) {
            // destination.DESTFSEQ holds the source number the destination is linked to, as
            // loading sets it from the row's SOURCESEQ. The fourth value is left empty.
            return SubimRecord{id, destination.DESTFSEQ, destination.SEQ, {}, destination.OVERRIDE};
        },
        retry, status);
}

store::Status loadImportMap(int id, ImportMap& map, const std::function<void(int)>& missing) {
    core::TableContext context;
    core::OpenedTable<ImplRecord> maps(context, core::systemTableName("ImpLayT"), implLayout());
    // The header is checked first, so an unknown id gives kRecordNotFound rather than an unchanged
    // map.
    if (!exists(maps, id)) return store::makeStatus(store::kRecordNotFound);
    core::OpenedTable<SubimRecord> rows(context, core::systemTableName("SubImpLayT"),
                                        subimLayout());
    for (const auto& row : rowsOf(rows, id)) {
        // Rows naming a destination outside 1 to kDestinationCount are skipped.
        if (row.DESTFSEQ < 1 || row.DESTFSEQ > kDestinationCount) continue;
        DestinationField& destination = map.destination(row.DESTFSEQ);
        // OVERRIDE is taken even for a destination that ends up unlinked.
        destination.OVERRIDE = row.OVERRIDE;
        // A saved SOURCESEQ of 0 means the destination had no link.
        if (row.SOURCESEQ == 0) {
            map.unlink(row.DESTFSEQ);
        } else if (const SourceField* source = map.source(row.SOURCESEQ)) {
            destination.DESTFSEQ = row.SOURCESEQ;
            // The description comes from the source file now open, not from the saved row.
            destination.DESTFDESC = source->DESC;
        } else {
            // `missing` may be empty; the destination is unlinked either way.
            if (missing) missing(row.SOURCESEQ);
            map.unlink(row.DESTFSEQ);
        }
    }
    return {};
}

int saveFlatLayout(const std::vector<SourceField>& fields, const SavedMapHeader& header,
                   const RetryQuestion& retry, store::Status& status) {
    core::TableContext context;
    core::OpenedTable<Flat1Record> layouts(context, core::systemTableName("FlatLayT"),
                                           flat1Layout());
    core::OpenedTable<Subflat1Record> rows(context, core::systemTableName("SubFlatLayT"),
                                           subflat1Layout());
    layouts.record = Flat1Record{0, header.priceFile, header.sourceFile, header.description};
    return saveWithRows(
        layouts, rows, fields,
        [](int id, const SourceField& field) {
            // The row's ID carries the field's SEQ, which loading puts back.
            return Subflat1Record{id, field.STARTPOS, field.LENGTH, field.SEQ};
        },
        retry, status);
}

store::Status loadFlatLayout(int id, std::vector<SourceField>& fields) {
    core::TableContext context;
    core::OpenedTable<Flat1Record> layouts(context, core::systemTableName("FlatLayT"),
                                           flat1Layout());
    if (!exists(layouts, id)) return store::makeStatus(store::kRecordNotFound);
    core::OpenedTable<Subflat1Record> rows(context, core::systemTableName("SubFlatLayT"),
                                           subflat1Layout());
    fields.clear();
    for (const auto& row : rowsOf(rows, id)) {
        SourceField field;
        field.SEQ = row.ID;
        field.STARTPOS = row.STARTPOS;
        field.LENGTH = row.LENGTH;
        fields.push_back(field);
    }
    // Rows come in key order, so the fields are put in order of start position: starts 11, 1 and 6
    // become 1, 6, 11.
    std::sort(fields.begin(), fields.end(),
              [](const SourceField& a, const SourceField& b) { return a.STARTPOS < b.STARTPOS; });
    return {};
}

} // namespace import
