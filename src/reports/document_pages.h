#pragma once

#include "documents/document_numbers.h"
#include "documents/document_tables.h"
#include "pricefile/table_names.h"
#include "reports/document_reports.h"
#include "reports/report_pages.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace reports {

// Amounts as the documents print them, without the picture's padding.
QString printedMoney(double value, const char* picture = "@n-12.2");

// A document header (`Header` of `headerTable`) by its number, and its lines from
// `linesTable`: an empty text when read, else why not ("Order 101: Record Not Found").
template <class Header>
std::string readDocument(core::TableContext& context, const char* headerTable,
                         const store::Layout<Header>& layout, const char* linesTable,
                         const std::string& what, std::int64_t docno, Header& header,
                         std::vector<documents::LineRecord>& lines) {
    core::OpenedTable<Header> headers(context, core::systemTableName(headerTable), layout);
    headers.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
    if (const store::Status found = headers.get(headers.key("K_DOCNO")); !found)
        return what + " " + std::to_string(docno) + ": " + found.text;
    header = headers.record;
    const store::Status read = documents::documentLines(context, linesTable, header.DOCNO, lines);
    return read ? std::string() : read.text;
}

// Draws a document's lines as detail bands of `height`, reporting progress, and
// ends the pages: what the run came to.
ReportOutcome drawDocumentLines(
    ReportPages& pages, const std::vector<documents::LineRecord>& lines, double height,
    const std::function<void(QPainter&, double top, const documents::LineRecord&)>& draw,
    const ReportProgress& progress);

} // namespace reports
