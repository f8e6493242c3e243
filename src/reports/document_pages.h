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

// The pictures of printed amounts: wide enough for any price a part can have.
inline constexpr const char* kMoneyPicture = "@n-13.2";
inline constexpr const char* kTotalPicture = "@n-15.2";
inline constexpr const char* kQuantityPicture = "@n-11.2";

// Amounts as the documents print them, without the picture's padding.
QString printedMoney(double value, const char* picture = kMoneyPicture);
// The widest text `picture` prints (its largest negative number), to size a column by.
QString widestAmount(const char* picture);
// A part code's column holds 20 characters of digits and capitals; wider codes wrap.
QString widestCode();
// "Page 3 of 5", or "Page 3" while the count is unknown.
QString pageText(int page, int pages);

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

// The row a document line prints as, in the painter's font.
using LineRow = std::function<Row(const QPainter&, const documents::LineRecord&)>;
// Called as a line is drawn, after the footer of a page it does not fit on.
using LineDrawn = std::function<void(const documents::LineRecord&)>;

// Draws a document's lines in the detail font of `points`, each row as high as its
// wrapped text, with the page count known to every footer; reports progress and
// ends the pages: what the run came to.
ReportOutcome drawDocumentLines(ReportPages& pages, const std::vector<documents::LineRecord>& lines,
                                double points, const LineRow& row, const LineDrawn& drawn,
                                const ReportProgress& progress);

} // namespace reports
