/*
 * Copies one order into the linked program's order header, order line and stock tables.
 * transferOrder checks the link kind, opens the three tables, reads the order's lines and takes
 * the next linked order number before it begins a transaction over the three data files. Inside
 * it, the header is added, then each line, with TransferStock adding any missing part to stock
 * just before its parts line. The progress callback can cancel after any line; a cancel, a failed
 * add and a failed commit all return with stockAdded reset to 0.
 */
#include "documents/order_transfer.h"

#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "documents/transfer_stock.h"
#include "linked/export_settings.h"
#include "linked/linked_numbers.h"
#include "linked/linked_table.h"

#include <memory>
#include <vector>

namespace documents {
namespace {

using linked::LinkedFile;
using linked::LinkedTable;

// The kinds of line the linked program's order lines tell apart.
constexpr const char* kPartLineKind = "P";
constexpr const char* kTextLineKind = "D";
// The widest text a text line's DESC is given.
constexpr std::size_t kTextWidth = 60;

void fillHeader(LinkedTable& aorh, const OrhRecord& order, std::int64_t number,
                const std::string& supplier) {
    aorh.clear();
    aorh.setText("SUPPNO", supplier);
    aorh.setText("BILLTO", supplier);
    aorh.setText("INV_TYPE", "1");
    aorh.setInteger("ORDNO", number);
    aorh.setText("DESC", "Pricedex DocNo " + std::to_string(order.DOCNO.toScaled(0)));
    aorh.setInteger("INVDATE", order.DATE);
    aorh.setNumber("EXCHANGE_RATE", 1);
}

void fillLine(LinkedTable& aorl, const LineRecord& line, std::int64_t number,
              const std::string& supplier, int lineNumber) {
    aorl.clear();
    aorl.setInteger("ORDNO", number);
    aorl.setText("SUPPNO", supplier);
    aorl.setInteger("LINO", lineNumber);
    if (line.TYPE == kTextLine) {
        aorl.setText("TYPE", kTextLineKind);
        // substr keeps at most the first 60 characters; shorter text is copied whole.
        aorl.setText("DESC", line.DETAILS.substr(0, kTextWidth));
        return;
    }
    aorl.setText("TYPE", kPartLineKind);
    aorl.setText("CODE", line.CODE);
    aorl.setText("DESC", line.DESC);
    aorl.setNumber("QTY", line.QTY);
}

} // namespace

TransferOutcome transferOrder(core::TableContext& context, const OrhRecord& order,
                              const std::string& priceFile, const linked::ActiveLink& link,
                              const TransferProgress& progress) {
    TransferOutcome outcome;
    // Any other linked program is refused before a table is opened or a number is taken.
    if (!linked::isKorvo(link.definition)) {
        outcome.error =
            "Orders go only to KORVO; the linked program is " + link.definition.PROG_NAME + ".";
        return outcome;
    }
    struct {
        std::unique_ptr<LinkedTable> aorh, aorl, astk;
    } files;
    // Any table that fails to open gives the error text and stops before lines are read or a
    // number is taken.
    outcome.error = openLinkedTables(link.files, {{LinkedFile::AORH, &files.aorh},
                                                  {LinkedFile::AORL, &files.aorl},
                                                  {LinkedFile::ASTK, &files.astk}});
    if (!outcome.error.empty()) return outcome;
    std::vector<LineRecord> lines;
    if (const store::Status read = documentLines(context, "ORL_FILE", order.DOCNO, lines); !read) {
        outcome.error = read.text;
        return outcome;
    }
    TransferStock source(context, priceFile, link);
    const auto creditor = linked::findCreditor(link.files, order.SUPPID);
    // When the linked program has no creditor for SUPPID, the header and lines are written with an
    // empty supplier.
    const std::string supplier = creditor ? creditor->code : std::string();
    const std::int64_t number =
        linked::nextLinkedDocumentNumber(link.files, linked::LinkedDocument::Order, outcome.error);
    // A number of 0 means numbering failed, with the reason already in outcome.error; the number
    // is taken before the transaction, so nothing has been written yet.
    if (number == 0) {
        outcome.errorTitle = kControlFileErrorTitle;
        return outcome;
    }
    store::Transaction transaction(
        {&files.aorh->dataFile(), &files.aorl->dataFile(), &files.astk->dataFile()});
    // If the transaction could not begin, the header and every line are skipped and its status
    // becomes the error.
    store::Status status = transaction.status();
    if (status) {
        fillHeader(*files.aorh, order, number, supplier);
        status = files.aorh->table().add();
    }
    // The loop condition checks `status`, so a failed header add stops before any line.
    for (std::size_t i = 0; status && i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        // Text lines have no part, so only parts lines may add stock.
        if (line.TYPE != kTextLine) {
            bool added = false;
            status = source.addIfMissing(*files.astk, line, added);
            outcome.stockAdded += added ? 1 : 0;
        }
        if (!status) break;
        // Line numbers count every line by position from 1, text lines included: the third line
        // gets LINO 3.
        fillLine(*files.aorl, line, number, supplier, static_cast<int>(i + 1));
        status = files.aorl->table().add();
        if (status && progress &&
            !progress(static_cast<long long>(i + 1),
                      static_cast<int>((i + 1) * 100 / lines.size()))) {
            outcome.cancelled = true;
            // Returning here skips the commit, so no part counts as added.
            outcome.stockAdded = 0;
            return outcome;
        }
    }
    if (status) status = transaction.commit();
    if (!status) {
        outcome.error = status.text;
        outcome.stockAdded = 0;
        return outcome;
    }
    outcome.linkedNumber = number;
    outcome.lines = static_cast<long long>(lines.size());
    return outcome;
}

} // namespace documents
