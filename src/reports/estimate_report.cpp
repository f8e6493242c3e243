/*
 * Prints one estimate: its header record and lines, the business from the control record, and the
 * customer. The header, footer and line-row callbacks all read a single EstimatePrint.
 * drawEstimateHeader stores the column layout in it, and estimateLineRow builds each row from
 * those stored columns. The print options leave out the business block, the codes, the amounts or
 * the GST column. drawDocumentLines does the paging, progress and cancel.
 */
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "reports/document_pages.h"
#include "reports/report_pages.h"
#include "reports/report_parties.h"
#include "reports/report_text.h"
#include "runtime/day_number.h"
#include "runtime/picture.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace reports {
namespace {

using documents::EshRecord;
using documents::LineRecord;
constexpr double kLeft = ReportPages::kMargin;
constexpr double kRight = ReportPages::kRight;
constexpr double kDetailPoints = 8;
// The document's title block at the top right; the business details take the rest.
constexpr double kTitleWidth = 170;
// Print options of the control record: what an estimate leaves out.
constexpr int kNoHeaderOption = 6, kNoCodesOption = 7, kNoAmountsOption = 8, kNoGstOption = 9;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// An empty or all-blank field counts as not filled.
bool filled(const std::string& value) {
    return value.find_first_not_of(' ') != std::string::npos;
}

// The state shared by the page callbacks. columns is empty until drawEstimateHeader lays it out.
struct EstimatePrint {
    EshRecord estimate;
    core::CtlRecord control;
    Party customer;
    EstimatePrintOptions options;
    std::string version;
    Row columns;
};

// The fifth column shows the discount percent when the estimate carries any total discount, and
// GST otherwise. The fixed columns are sized by the widest text each can print.
Row estimateColumns(const QPainter& p, const EshRecord& e) {
    return layColumns(p, kLeft, kRight,
                      {{"Stock Code", widestCode()},
                       {"Description-Text", "", false, true},
                       {"Qty", widestAmount(kQuantityPicture), true},
                       {"Unit Price", widestAmount(kMoneyPicture), true},
                       {e.TOTAL_DISC > 0 ? "Disc %" : "GST", widestAmount(kMoneyPicture), true},
                       {"Amount", widestAmount(kMoneyPicture), true}});
}

// Each drawText returns the height it used, so the result is the block's total height. The A.C.N.
// line appears only when filled, the A.B.N. line only when it groups to a non-empty text.
double drawBusiness(QPainter& p, double top, double width, const core::CtlRecord& c) {
    useFont(p, 14, true);
    double y = top + drawText(p, kLeft, top, width, text(c.NAME));
    useFont(p, 9);
    for (const std::string& line : {c.DESC, c.ADD1, c.ADD2, c.ADD3})
        y += drawText(p, kLeft, y, width, text(line));
    y += drawText(p, kLeft, y, width,
                  "Ph. " + text(phoneText(c.ACODE_1, c.PHONE_1)) + "  Fx. " +
                      text(phoneText(c.ACODE_2, c.PHONE_2)));
    if (filled(c.ACN)) y += drawText(p, kLeft, y, width, "A.C.N. " + text(c.ACN));
    if (const std::string abn = groupedAbn(c.ABN); !abn.empty())
        y += drawText(p, kLeft, y, width, "A.B.N. " + text(abn));
    return y - top;
}

// "Estimate", its date, number and the customer's order number at the top right.
double drawDocumentTitle(QPainter& p, double top, const EshRecord& e) {
    const double x = kRight - kTitleWidth;
    useFont(p, 16, true);
    double y = top + drawText(p, x, top, kTitleWidth, "Estimate", true) + 4;
    useFont(p, 9);
    for (const QString& line : {"Estimate Date " + text(runtime::formatDate(e.DATE)),
                                "No. " + QString::number(e.DOCNO.toScaled(0)),
                                "Order " + text(e.ORDERNO)})
        y += drawText(p, x, y, kTitleWidth, line, true);
    return y - top;
}

// Name, address lines and "city state postcode" from `top`, wrapped to `width`.
double drawLines(QPainter& p, double x, double top, double width,
                 const std::vector<std::string>& lines) {
    double y = top;
    for (const std::string& line : lines)
        y += drawText(p, x, y, width, text(line));
    return y - top;
}

double drawAddresses(QPainter& p, double top, const EstimatePrint& print) {
    const EshRecord& e = print.estimate;
    // The page splits into two halves, each column 10 points narrower than its half.
    const double half = (kRight - kLeft) / 2, width = half - 10;
    // A delivery address prints only when all four of its lines are filled.
    const bool deliver =
        filled(e.DEL_NAME) && filled(e.DEL_ADD1) && filled(e.DEL_ADD2) && filled(e.DEL_ADD3);
    useFont(p, 9, true);
    double y = top + drawText(p, kLeft, top, width, "Bill To");
    // "Deliver To" does not advance y, so both address blocks start on the same line.
    if (deliver) drawText(p, kLeft + half, top, width, "Deliver To");
    useFont(p, 9);
    const Party& c = print.customer;
    const std::string postCode =
        filled(c.postCode) ? runtime::formatPicture(std::atof(c.postCode.c_str()), "@n_6b") : "";
    double height = drawLines(p, kLeft, y, width,
                              {c.name, c.address1, c.address2,
                               c.city + "  " + c.state + "  " + postCode});
    if (deliver)
        height = std::max(height, drawLines(p, kLeft + half, y, width,
                                            {e.DEL_NAME, e.DEL_ADD1, e.DEL_ADD2, e.DEL_ADD3}));
    return y + height - top;
}

double drawEstimateHeader(QPainter& p, double top, EstimatePrint& print) {
    useFont(p, kDetailPoints);
    print.columns = estimateColumns(p, print.estimate);
    double y = drawDocumentTitle(p, top, print.estimate);
    // The title and the business block both start at top, and y becomes the height of the taller.
    // y is a height here, so the line below turns it back into a position.
    if (!print.options.noHeader)
        y = std::max(y, drawBusiness(p, top, kRight - kLeft - kTitleWidth - 12, print.control));
    y = top + y + 10;
    y += drawAddresses(p, y, print) + 10;
    useFont(p, kDetailPoints, true);
    y += drawRow(p, y, print.columns);
    p.drawLine(QPointF(kLeft, y + 1), QPointF(kRight, y + 1));
    return y + 4 - top;
}

Row estimateLineRow(const EstimatePrint& print, const LineRecord& line) {
    const Row& columns = print.columns;
    // A text line spans from the first column to the last.
    if (line.TYPE == documents::kTextLine)
        return {span(columns[0], columns[5], text(line.DETAILS))};
    const EstimatePrintOptions& o = print.options;
    QString third;
    // With a discount, the third value is the line's discount, whatever noGst says. Without one,
    // it is the tax unless GST is left out, when the column stays empty.
    if (print.estimate.TOTAL_DISC > 0)
        third = printedMoney(line.DISC, "@n-6.2");
    else if (!o.noGst)
        third = printedMoney(line.TAX);
    return fill(columns, {o.noCodes ? QString() : text(line.CODE), text(line.DESC),
                          printedMoney(line.QTY, kQuantityPicture), printedMoney(line.UNIT), third,
                          o.noAmounts ? QString() : printedMoney(line.TOTAL)});
}

void drawEstimateFooter(QPainter& p, double top, int page, int pages, const EstimatePrint& print) {
    const EshRecord& e = print.estimate;
    useFont(p, 9);
    p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
    const double valueWidth = textWidth(p, widestAmount(kTotalPicture)) + 4;
    // Labels sit 90 points left of a value column sized to the widest total plus 4.
    const double values = kRight - valueWidth, labels = values - 90;
    const std::pair<QString, double> rows[] = {
        {"SubtTotal", e.DOCTOTAL - e.TOTAL_TAX}, {"", 0}, {"G.S.T.", e.TOTAL_TAX}};
    double y = top + 4;
    for (const auto& [label, value] : rows) {
        drawText(p, labels, y, 86, label);
        drawText(p, values, y, valueWidth, printedMoney(value, kTotalPicture), true);
        y += 12;
    }
    // The discount line's row is skipped over even when nothing is printed, so the total stays on
    // the same line.
    if (e.TOTAL_DISC > 0)
        drawText(p, labels, y, kRight - labels,
                 "Discount " + text(runtime::formatPicture(e.TOTAL_DISC, "@n_6.2b")).trimmed());
    y += 12;
    useFont(p, 9, true);
    drawText(p, labels, y, 86, "Total (Inc GST)");
    drawText(p, values, y, valueWidth, printedMoney(e.DOCTOTAL, kTotalPicture), true);
    useFont(p, 7.5);
    const QRectF payment(kLeft, top + 4, 250, 52);
    p.drawRect(payment);
    const char* methods[] = {"CASH",       "CHEQUE",           "BANKCARD",       "VISA",
                             "MASTERCARD", "EFTPOS (DETAILS)", "OTHER (DETAILS)"};
    // The seven methods fill a grid three across: i = 4 lands in column 1 of row 1, at x + 86 and
    // y + 21.
    for (int i = 0; i < 7; ++i)
        drawText(p, kLeft + 4 + (i % 3) * 82, top + 7 + (i / 3) * 14, 80, methods[i]);
    drawText(p, kLeft, top + 62, 200, "Pricedex " + text(print.version));
    drawText(p, kRight - 120, top + 62, 120, pageText(page, pages), true);
}

} // namespace

EstimatePrintOptions estimateOptionsFromControl() {
    const auto control = core::readControlRecord();
    // Without a control record, every option is off.
    if (!control) return {};
    // A position is on only when its flag reads exactly 1.
    const auto on = [&](int position) { return core::flagAt(control->OPTIONS, position) == 1; };
    return {on(kNoHeaderOption), on(kNoCodesOption), on(kNoAmountsOption), on(kNoGstOption)};
}

ReportOutcome printEstimate(std::int64_t docno, const EstimatePrintOptions& options,
                            QPagedPaintDevice& device, const ReportProgress& progress) {
    core::TableContext context;
    EstimatePrint print;
    print.options = options;
    print.version = PRICEDEX_VERSION;
    std::vector<LineRecord> lines;
    // A non-empty error from reading the estimate or its lines becomes the outcome's error, and
    // nothing is drawn.
    if (std::string error = readDocument(context, "ESH_FILE", documents::eshLayout(), "ESL_FILE",
                                         "Estimate", docno, print.estimate, lines);
        !error.empty())
        return {error};
    // A missing control record prints the business block from a blank record.
    print.control = core::readControlRecord().value_or(core::CtlRecord{});
    print.customer = estimateCustomer(context, print.estimate.CUSTID);
    ReportPages pages(
        device, [&print](QPainter& p, double top) { return drawEstimateHeader(p, top, print); },
        [&print](QPainter& p, double top, int page, int count) {
            drawEstimateFooter(p, top, page, count, print);
        },
        76);
    // No callback is passed for each line drawn.
    return drawDocumentLines(
        pages, lines, kDetailPoints,
        [&print](const QPainter&, const LineRecord& line) { return estimateLineRow(print, line); },
        {}, progress);
}

} // namespace reports
