/*
 * Hands out and gives back the per-type document numbers kept in DTF_FILE, and reads a document's
 * lines. nextDocumentNumber reads and holds the type's row. It steps past numbers the type's
 * header table already uses, then writes the row back. returnDocumentNumber lowers the row by one
 * only while it still holds the given number.
 */
#include "documents/document_numbers.h"

#include "documents/document_types.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

namespace documents {
namespace {

// The header table whose numbers a type hands out.
template <class Header>
bool numberInUse(core::TableContext& context, const char* table,
                 const store::Layout<Header>& layout, std::int64_t number) {
    // A successful read by K_DOCNO means a header already carries this number.
    core::OpenedTable<Header> headers(context, core::systemTableName(table), layout);
    headers.record.DOCNO = runtime::Decimal::fromScaled(number, 0);
    return headers.get(headers.key("K_DOCNO")).ok();
}

std::int64_t firstFreeNumber(core::TableContext& context, const std::string& type,
                             std::int64_t last) {
    // The number is raised at least once: last 7 with headers 8 and 9 on file gives 10. Other
    // types return `last` unchanged.
    if (type == kOrderType) {
        do
            ++last;
        while (numberInUse(context, "ORH_FILE", orhLayout(), last));
    } else if (type == kEstimateType) {
        do
            ++last;
        while (numberInUse(context, "ESH_FILE", eshLayout(), last));
    }
    return last;
}

void readError(const store::Status& status) {
    runtime::showMessage({"DocType File", "Error Reading DocType File\n" + status.text, runtime::Ok,
                          runtime::Ok, runtime::Icon::Warning});
}

template <class Line, class Visit>
store::Status eachLine(core::TableContext& context, const char* table,
                       const store::Layout<Line>& layout, const runtime::Decimal& docno,
                       Visit visit) {
    core::OpenedTable<Line> lines(context, core::systemTableName(table), layout);
    lines.record.DOCNO = docno;
    lines.setKeyAt(lines.key("K_D_ID"));
    store::Status status;
    // Reading stops at the first line of another document or when next fails.
    while ((status = lines.next()) && lines.record.DOCNO == docno)
        visit(lines.record);
    // Reaching the end of the table counts as success; any other failure is returned.
    return status.code == store::kNoMoreRecords || status ? store::Status{} : status;
}

} // namespace

std::int64_t nextDocumentNumber(core::TableContext& context, const std::string& type) {
    core::OpenedTable<DtfRecord> dtf(context, core::systemTableName("DTF_FILE"), dtfLayout());
    dtf.record.DOCTYPE = type;
    store::Status status = dtf.get(dtf.key("K_DOCTYPE"));
    // The row is held after the read and written back by put; a failed get or hold shows the read
    // error and gives 0.
    if (status) status = dtf.hold();
    if (!status) {
        readError(status);
        return 0;
    }
    const std::int64_t number = firstFreeNumber(context, type, dtf.record.DOCNO.toScaled(0));
    dtf.record.DOCNO = runtime::Decimal::fromScaled(number, 0);
    if (status = dtf.put(); !status) {
        readError(status);
        return 0;
    }
    return number;
}

bool returnDocumentNumber(core::TableContext& context, const std::string& type,
                          std::int64_t number) {
    core::OpenedTable<DtfRecord> dtf(context, core::systemTableName("DTF_FILE"), dtfLayout());
    dtf.record.DOCTYPE = type;
    if (!dtf.get(dtf.key("K_DOCTYPE")) || !dtf.hold()) return false;
    // Another number was handed out since, so the hold is released and nothing changes.
    if (dtf.record.DOCNO.toScaled(0) != number) {
        dtf.release();
        return false;
    }
    dtf.record.DOCNO = runtime::Decimal::fromScaled(number - 1, 0);
    return dtf.put().ok();
}

store::Status documentLines(core::TableContext& context, const char* table,
                            const runtime::Decimal& docno, std::vector<LineRecord>& lines) {
    // Cleared first, so after a failed read the vector holds only the lines read before it.
    lines.clear();
    return eachLine(context, table, linesLayout(table), docno,
                    [&lines](const LineRecord& line) { lines.push_back(line); });
}

} // namespace documents
