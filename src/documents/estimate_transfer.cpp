/*
 * Copies an estimate into a linked job program. It checks the link and opens the linked customer,
 * vehicle, job header, job line and stock tables. It then finds the customer by the estimate's
 * CUSTID, reads the estimate's lines and takes the next linked job number. Inside one transaction
 * over the vehicle, job and stock files it ensures the vehicle record and writes one job line per
 * estimate line, adding any missing stock part first. The header, carrying the summed totals, goes
 * last, and then the transaction commits. A cancel through `progress`, or any failed step, returns
 * without commit.
 */
#include "documents/estimate_transfer.h"

#include "documents/document_numbers.h"
#include "documents/transfer_stock.h"
#include "linked/linked_numbers.h"
#include "linked/linked_table.h"

#include <memory>
#include <vector>

namespace documents {
namespace {

using linked::LinkedFile;
using linked::LinkedTable;

// Widths of the linked fields: the vehicle's customer name is cut to 30 characters and a text
// line's description to 60.
constexpr std::size_t kVehicleNameWidth = 30;
constexpr std::size_t kTextWidth = 60;
constexpr const char* kGeneralWork = "General Work";

// The opened linked tables, filled by openLinkedTables; they are owned here so they end when
// transferEstimate returns.
struct JobFiles {
    std::unique_ptr<LinkedTable> adb, vh, bkh, bkl, astk;
};

// The debtor's vehicle record, added as "General Work" when there is none.
store::Status ensureVehicle(LinkedTable& vh, const std::string& debtor, const std::string& name) {
    // The vehicle is looked up by VEHNO set to the debtor code; if one is found, nothing is added.
    vh.clear();
    vh.setText("VEHNO", debtor);
    if (vh.table().get(vh.key("VEHNO_KEY"))) return {};
    // Cleared again so the new record starts blank, whatever the failed get left in the buffer.
    vh.clear();
    vh.setText("VEHNO", debtor);
    vh.setText("VCUSTNO", debtor);
    vh.setText("VCUSTNAME", name.substr(0, kVehicleNameWidth));
    vh.setText("MAKE", kGeneralWork);
    return vh.table().add();
}

void fillJobLine(LinkedTable& bkl, const LineRecord& line, std::int64_t job, int lineNumber) {
    bkl.clear();
    bkl.setInteger("JOBNO", job);
    bkl.setInteger("LINO", lineNumber);
    // Text lines become "D" job lines that carry only the first 60 characters of DETAILS; every
    // other line becomes a "P" line with its amounts.
    if (line.TYPE == kTextLine) {
        bkl.setText("TYPE", "D");
        bkl.setText("DESC", line.DETAILS.substr(0, kTextWidth));
        return;
    }
    bkl.setText("TYPE", "P");
    bkl.setText("CODE", line.CODE);
    bkl.setText("DESC", line.DESC);
    bkl.setNumber("QTY", line.QTY);
    bkl.setNumber("PRICE", line.UNIT);
    // For example, DISC 10, UNIT 20 and QTY 3 give a DISC_AMOUNT of 6 and a SELL_AMOUNT of 60; GST
    // and TOTAL are copied from the line as stored.
    bkl.setNumber("DISC_AMOUNT", line.DISC / 100 * line.UNIT * line.QTY);
    bkl.setNumber("SELL_AMOUNT", line.UNIT * line.QTY);
    bkl.setNumber("GST_AMOUNT", line.TAX);
    bkl.setNumber("TOTAL_AMOUNT", line.TOTAL);
    bkl.setNumber("DISC_RATE", line.DISC);
}

void fillJobHeader(LinkedTable& bkh, const EshRecord& estimate, const std::string& debtor,
                   std::int64_t job, double total, double tax) {
    bkh.clear();
    bkh.setText("CUSTNO", debtor);
    bkh.setText("BILLTO", debtor);
    bkh.setText("INV_TYPE", "EST");
    bkh.setText("OPER", "XXX");
    // REGO is the debtor code, the same VEHNO that ensureVehicle looks up or adds.
    bkh.setText("REGO", debtor);
    bkh.setInteger("JOBNO", job);
    bkh.setText("JDESC", estimate.DESC);
    bkh.setInteger("INVDATE", estimate.DATE);
    bkh.setInteger("BDATE", estimate.DATE);
    bkh.setNumber("TOTAL_AMOUNT", total);
    bkh.setNumber("GST_AMOUNT", tax);
}

} // namespace

TransferOutcome transferEstimate(core::TableContext& context, const EshRecord& estimate,
                                 const std::string& priceFile, const linked::ActiveLink& link,
                                 const TransferProgress& progress) {
    TransferOutcome outcome;
    // Only a link that passes isKorvo goes on; the error names the program that is linked instead.
    if (!linked::isKorvo(link.definition)) {
        outcome.error =
            "Estimates go only to KORVO; the linked program is " + link.definition.PROG_NAME + ".";
        return outcome;
    }
    JobFiles files;
    outcome.error = openLinkedTables(link.files, {{LinkedFile::ADB, &files.adb},
                                                  {LinkedFile::VH, &files.vh},
                                                  {LinkedFile::BKH, &files.bkh},
                                                  {LinkedFile::BKL, &files.bkl},
                                                  {LinkedFile::ASTK, &files.astk}});
    if (!outcome.error.empty()) return outcome;
    files.adb->clear();
    files.adb->setText("CODE", estimate.CUSTID);
    // The customer is found by CODE, and the debtor code is then taken from the record as stored.
    if (const store::Status found = files.adb->table().get(files.adb->key("CODE_KEY")); !found) {
        outcome.error = found.text + " Unable to Get KRV Cust Record |";
        return outcome;
    }
    const std::string debtor = files.adb->text("CODE");
    std::vector<LineRecord> lines;
    if (const store::Status read = documentLines(context, "ESL_FILE", estimate.DOCNO, lines);
        !read) {
        outcome.error = read.text;
        return outcome;
    }
    TransferStock stock(context, priceFile, link);
    const std::int64_t job =
        linked::nextLinkedDocumentNumber(link.files, linked::LinkedDocument::Job, outcome.error);
    // A job number of 0 means none could be taken; nextLinkedDocumentNumber has already put the
    // reason in the error, and the title is added here.
    if (job == 0) {
        outcome.errorTitle = kControlFileErrorTitle;
        return outcome;
    }
    // The transaction covers the vehicle, job header, job line and stock files but not the
    // customer file, which is only read.
    store::Transaction transaction({&files.vh->dataFile(), &files.bkh->dataFile(),
                                    &files.bkl->dataFile(), &files.astk->dataFile()});
    store::Status status = transaction.status();
    if (status) status = ensureVehicle(*files.vh, debtor, files.adb->text("NAME"));
    double total = 0, tax = 0;
    // The loop stops at the first failed status. Stock is checked only for parts lines, and
    // stockAdded counts the parts that were added.
    for (std::size_t i = 0; status && i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        if (line.TYPE != kTextLine) {
            bool added = false;
            status = stock.addIfMissing(*files.astk, line, added);
            outcome.stockAdded += added ? 1 : 0;
        }
        if (!status) break;
        fillJobLine(*files.bkl, line, job, static_cast<int>(i + 1));
        status = files.bkl->table().add();
        // The header totals are the sums of each line's stored TOTAL and TAX.
        total += line.TOTAL;
        tax += line.TAX;
        if (status && progress &&
            !progress(static_cast<long long>(i + 1),
                      static_cast<int>((i + 1) * 100 / lines.size()))) {
            return TransferOutcome{0, 0, 0, true, {}};
        }
    }
    // The header is written after every line so that its totals cover them all.
    if (status) {
        fillJobHeader(*files.bkh, estimate, debtor, job, total, tax);
        status = files.bkh->table().add();
    }
    if (status) status = transaction.commit();
    // On any failure a fresh outcome is returned with only the error text, so a stockAdded count
    // made earlier is not reported.
    if (!status) return TransferOutcome{0, 0, 0, false, status.text};
    outcome.linkedNumber = job;
    // The line count includes text lines.
    outcome.lines = static_cast<long long>(lines.size());
    return outcome;
}

} // namespace documents
