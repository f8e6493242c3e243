/*
 * Turns a pick list read from a request into an order, once only. storePickList opens the
 * pick-list, order, line and document-type tables and starts a transaction on the last three. It
 * then looks the pick list up by identifier and SHA-1 digest of its text, and a match returns the
 * earlier order's number. Otherwise addOrder numbers the order and adds the header, each line and
 * the pick-list record, and the transaction is committed only if every file is still inside it.
 */
#include "catlink/pick_list_order.h"

#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"

#include <QCryptographicHash>

namespace catlink {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

std::string digestOf(const std::string& text) {
    // Gives a 40-character hex SHA-1, which fits the DIGEST field's width.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1)
        .toHex()
        .toStdString();
}

PickListOutcome failed(const std::string& why) {
    return {PickListOutcome::Failed, 0, why};
}

// The tables of one pick list's order, all open before the transaction begins.
struct OrderTables {
    explicit OrderTables(core::TableContext& context)
        : picks(context, core::systemTableName("PCK_FILE"), pckLayout()),
          orders(context, core::systemTableName("ORH_FILE"), documents::orhLayout()),
          lines(context, core::systemTableName("ORL_FILE"), documents::orlLayout()),
          types(context, core::systemTableName("DTF_FILE"), documents::dtfLayout()) {}
    core::OpenedTable<PckRecord> picks;
    core::OpenedTable<OrhRecord> orders;
    core::OpenedTable<LineRecord> lines;
    core::OpenedTable<documents::DtfRecord> types;
};

// The order of the pick list added inside the caller's transaction; the reason when not.
std::string addOrder(core::TableContext& context, OrderTables& tables, PickList& pickList) {
    const std::int64_t number = documents::nextDocumentNumber(context, documents::kOrderType);
    // A number of zero is taken as failure before anything is added.
    if (number == 0) return "no order number could be given";
    pickList.header.DOCNO = runtime::Decimal::fromScaled(number, 0);
    bool readFailed = false;
    if (const auto added = documents::addNextId(tables.orders, pickList.header, readFailed); !added)
        return "the order could not be added: " + added.text;
    for (LineRecord& line : pickList.lines) {
        line.DOCNO = pickList.header.DOCNO;
        if (const auto added = documents::addNextId(tables.lines, line, readFailed); !added)
            return "item " + line.CODE + " could not be added: " + added.text;
    }
    // The pick-list record ties the identifier and digest to the order's ID and number, dated
    // today; it is added last, after the header and all the lines.
    tables.picks.record = {pickList.id, digestOf(pickList.text), pickList.header.ID,
                           pickList.header.DOCNO, runtime::today()};
    if (const auto added = tables.picks.add(); !added)
        return "the pick list could not be recorded: " + added.text;
    return {};
}

} // namespace

const store::Layout<PckRecord>& pckLayout() {
    using R = PckRecord;
    static const auto layout = store::Layout<R>("PCK_FILE", "PCK")
                                   .text("PICKLIST", 60, &R::PICKLIST)
                                   .text("DIGEST", 40, &R::DIGEST)
                                   .longInt("ORDERID", &R::ORDERID)
                                   .decimal("DOCNO", 7, 2, &R::DOCNO)
                                   .date("DATE", &R::DATE)
                                   .key("K_PICKLIST", {"PICKLIST", "DIGEST"}, store::Unique);
    return layout;
}

PickListOutcome storePickList(core::TableContext& context, PickList& pickList, int waitMs) {
    OrderTables tables(context);
    // The pick-list table is not in this list; only the document types, orders and lines are held,
    // waiting up to waitMs.
    store::Transaction transaction(
        {&tables.types.table().file(), &tables.orders.table().file(), &tables.lines.table().file()},
        waitMs);
    if (!transaction.status())
        return failed("the order files are held by another station: " + transaction.status().text);
    tables.picks.clear();
    tables.picks.record.PICKLIST = pickList.id;
    tables.picks.record.DIGEST = digestOf(pickList.text);
    // The lookup comes after the transaction is held; on a match, MadeBefore comes back with the
    // earlier order's number and nothing is written.
    if (tables.picks.get(tables.picks.key("K_PICKLIST")))
        return {PickListOutcome::MadeBefore, tables.picks.record.DOCNO.toScaled(0), {}};
    // On any failure the function returns without committing.
    if (std::string why = addOrder(context, tables, pickList); !why.empty()) return failed(why);
    // A write that failed inside may have ended the transaction early: then nothing is kept.
    for (auto* file : {&tables.types.table().file(), &tables.orders.table().file(),
                       &tables.lines.table().file()})
        if (!file->inTransaction()) return failed("the order could not be written whole");
    if (const store::Status committed = transaction.commit(); !committed)
        return failed("the order could not be written: " + committed.text);
    // The number returned is the one addOrder set on the header.
    return {PickListOutcome::Made, pickList.header.DOCNO.toScaled(0), {}};
}

} // namespace catlink
