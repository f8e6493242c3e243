/*
 * Formats amounts and page labels, measures the widest texts a column must hold, and draws a
 * document's lines across pages. drawDocumentLines works in two passes: it builds and measures
 * every row, placing it in a copy of the page flow to learn the page count. Then it draws each row
 * through the pages, so every footer can show "of N".
 */
#include "reports/document_pages.h"

#include "runtime/picture.h"

#include <QPainter>
#include <cmath>

namespace reports {

QString printedMoney(double value, const char* picture) {
    return QString::fromStdString(runtime::formatPicture(value, picture)).trimmed();
}

QString widestAmount(const char* picture) {
    // Digits print equally wide: the longest run of nines that still fits is widest.
    QString widest;
    for (int digits = 1; digits < 16; ++digits) {
        // The test value grows one digit at a time: 2 digits gives -99.99, 3 gives -999.99. The
        // loop stops at the first text holding '#' and keeps the last one without it.
        const QString text = printedMoney(0.01 - std::pow(10.0, digits), picture);
        if (text.contains('#')) break;
        widest = text;
    }
    return widest;
}

QString widestCode() {
    return "ABCDEFGHIJ0123456789";
}

QString pageText(int page, int pages) {
    QString text = "Page " + QString::number(page);
    if (pages > 0) text += " of " + QString::number(pages);
    return text;
}

ReportOutcome drawDocumentLines(ReportPages& pages, const std::vector<documents::LineRecord>& lines,
                                double points, const LineRow& row, const LineDrawn& drawn,
                                const ReportProgress& progress) {
    ReportOutcome outcome;
    if (!pages.begin()) {
        outcome.error = "The report cannot be written to its printer or file.";
        return outcome;
    }
    QPainter& painter = pages.painter();
    useFont(painter, points);
    std::vector<Row> rows;
    std::vector<double> heights;
    PageFlow flow = pages.flow();
    double at = 0;
    // The first pass places rows in a copy of the flow, so the real pages are untouched until the
    // count is set.
    for (const documents::LineRecord& line : lines) {
        rows.push_back(row(painter, line));
        heights.push_back(rowHeight(painter, rows.back()));
        flow.place(heights.back(), at);
    }
    pages.setPageCount(flow.page());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pages.detail(heights[i], [&](QPainter& p, double top) {
            if (drawn) drawn(lines[i]);
            drawRow(p, top, rows[i]);
        });
        // The division is safe because the loop body runs only when there is at least one line. A
        // cancel breaks out, but the pages are still ended below.
        if (progress && !progress(static_cast<long long>(i + 1),
                                  static_cast<int>((i + 1) * 100 / lines.size()))) {
            outcome.cancelled = true;
            break;
        }
    }
    pages.end();
    outcome.pages = pages.page();
    return outcome;
}

} // namespace reports
