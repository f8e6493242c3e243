/*
 * Holds each supplier's EDI order-file settings, keyed by supplier ID, and turns them into the
 * path an order file is written to. applyEdiDefaults fills blank settings from the supplier name
 * and a base folder. The terminator helpers convert between the stored characters and
 * space-separated character codes. ediTargetFor reads a supplier's row and composes the full file
 * path.
 */
#include "documents/edi_suppliers.h"

#include "pricefile/table_names.h"

#include <QString>
#include <sstream>

namespace documents {
namespace {

std::string trimmed(std::string text) {
    // Only trailing spaces are dropped; leading ones stay.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string withSlash(std::string path) {
    // An empty path stays empty rather than becoming "/".
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

} // namespace

const store::Layout<EdiRecord>& ediLayout() {
    using R = EdiRecord;
    static const auto layout = store::Layout<R>("EDI_FILE", "EDI")
                                   .text("ID", 6, &R::ID)
                                   .text("PATH", 50, &R::PATH)
                                   .text("NAME", 8, &R::NAME)
                                   .text("DOT", 1, &R::DOT)
                                   .text("EXTN", 3, &R::EXTN)
                                   .text("ORDERFORMAT", 10, &R::ORDERFORMAT)
                                   .text("TERMINATOR", 2, &R::TERMINATOR)
                                   .key("K_ID", {"ID"}, store::Unique);
    return layout;
}

void applyEdiDefaults(EdiRecord& edi, const std::string& supplierName, const std::string& base) {
    const std::string folder = withSlash(base);
    // A supplier matched by a case-insensitive substring of its name gets fixed path and file
    // names and a CR LF terminator.
    const bool bombardier =
        QString::fromStdString(supplierName).contains("BOMBARD", Qt::CaseInsensitive);
    // The first four characters of the name, trailing spaces dropped. A shorter name works too:
    // "AB" gives path "AB" and file name "ABORD".
    const std::string first4 = trimmed(supplierName.substr(0, 4));
    // Each default fills only a blank field, so settings already entered are kept.
    if (edi.PATH.empty()) edi.PATH = folder + (bombardier ? "OMCA" : first4);
    if (edi.NAME.empty()) edi.NAME = bombardier ? "OMCAORD" : first4 + "ORD";
    if (bombardier && edi.TERMINATOR.empty()) edi.TERMINATOR = "\r\n";
    if (edi.DOT.empty()) edi.DOT = ".";
    if (edi.EXTN.empty()) edi.EXTN = "SND";
}

std::string terminatorCodes(const std::string& terminator) {
    std::string codes;
    for (const unsigned char c : terminator)
        codes += (codes.empty() ? "" : " ") + std::to_string(c);
    return codes;
}

std::string terminatorFromCodes(const std::string& codes) {
    std::istringstream in(codes);
    std::string terminator;
    // At most two characters are kept. Codes outside 1..255 are skipped, and reading stops at the
    // first non-number, so "13 10 9" gives CR LF.
    for (int code; terminator.size() < 2 && in >> code;)
        if (code > 0 && code < 256) terminator += static_cast<char>(code);
    return terminator;
}

std::optional<EdiTarget> ediTargetFor(core::TableContext& context, const std::string& supplierId,
                                      store::Status& error) {
    core::OpenedTable<EdiRecord> edi(context, core::systemTableName("EDI_FILE"), ediLayout());
    edi.record.ID = supplierId;
    if (const store::Status read = edi.get(edi.key("K_ID")); !read) {
        // A supplier without a row is not an error: error is cleared and nullopt means no EDI.
        // Other read failures come back in error.
        error = read.code == store::kRecordNotFound ? store::Status{} : read;
        return std::nullopt;
    }
    error = {};
    if (edi.record.PATH.empty()) return std::nullopt;
    EdiTarget target{edi.record, {}};
    target.edi.PATH = withSlash(target.edi.PATH);
    // Example: PATH "/edi/ABCD" (slash appended), NAME "ABCDORD", DOT "." and EXTN "SND" give
    // "/edi/ABCD/ABCDORD.SND".
    target.orderFile = target.edi.PATH + target.edi.NAME + target.edi.DOT + target.edi.EXTN;
    return target;
}

} // namespace documents
