#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "reports/document_pages.h"
#include "reports/report_pages.h"
#include "reports/report_parties.h"
#include "runtime/day_number.h"
#include "runtime/picture.h"

#include <QPainter>
#include <vector>

namespace reports {
namespace {

using documents::EshRecord;
using documents::LineRecord;
constexpr double kLeft = ReportPages::kMargin;
constexpr double kRight = ReportPages::kRight;
constexpr double kLineHeight = 13;
// Print options of the control record: what an estimate leaves out.
constexpr int kNoHeaderOption = 6, kNoCodesOption = 7, kNoAmountsOption = 8, kNoGstOption = 9;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

bool filled(const std::string& value) {
    return value.find_first_not_of(' ') != std::string::npos;
}

struct EstimatePrint {
    EshRecord estimate;
    core::CtlRecord control;
    Party customer;
    EstimatePrintOptions options;
    std::string version;
};

double drawBusiness(QPainter& p, double top, const core::CtlRecord& c) {
    useFont(p, 14, true);
    double y = top + drawText(p, kLeft, top, 330, text(c.NAME));
    useFont(p, 9);
    for (const std::string& line : {c.DESC, c.ADD1, c.ADD2, c.ADD3})
        y += drawText(p, kLeft, y, 330, text(line));
    y += drawText(p, kLeft, y, 330,
                  "Ph. " + text(phoneText(c.ACODE_1, c.PHONE_1)) + "  Fx. " +
                      text(phoneText(c.ACODE_2, c.PHONE_2)));
    if (filled(c.ACN)) y += drawText(p, kLeft, y, 330, "A.C.N. " + text(c.ACN));
    if (const std::string abn = groupedAbn(c.ABN); !abn.empty())
        y += drawText(p, kLeft, y, 330, "A.B.N. " + text(abn));
    return y - top;
}

double drawEstimateHeader(QPainter& p, double top, const EstimatePrint& print) {
    const EshRecord& e = print.estimate;
    double y = top;
    if (!print.options.noHeader) y += drawBusiness(p, top, print.control) + 8;
    useFont(p, 16, true);
    drawText(p, kRight - 180, top, 180, "Estimate", true);
    useFont(p, 9);
    drawText(p, kRight - 180, top + 24, 180, "Estimate Date " + text(runtime::formatDate(e.DATE)),
             true);
    drawText(p, kRight - 180, top + 37, 180, "No. " + QString::number(e.DOCNO.toScaled(0)), true);
    drawText(p, kRight - 180, top + 50, 180, "Order " + text(e.ORDERNO), true);
    y = std::max(y, top + 70);
    useFont(p, 9, true);
    drawText(p, kLeft, y, 200, "Bill To");
    const bool deliver =
        filled(e.DEL_NAME) && filled(e.DEL_ADD1) && filled(e.DEL_ADD2) && filled(e.DEL_ADD3);
    if (deliver) drawText(p, kLeft + 270, y, 200, "Deliver To");
    useFont(p, 9);
    const Party& c = print.customer;
    const std::string postCode =
        filled(c.postCode) ? runtime::formatPicture(std::atof(c.postCode.c_str()), "@n_6b") : "";
    double left = y + 13;
    for (const std::string& line :
         {c.name, c.address1, c.address2, c.city + "  " + c.state + "  " + postCode})
        left += drawText(p, kLeft, left, 250, text(line));
    if (deliver) {
        double right = y + 13;
        for (const std::string& line : {e.DEL_NAME, e.DEL_ADD1, e.DEL_ADD2, e.DEL_ADD3})
            right += drawText(p, kLeft + 270, right, 250, text(line));
    }
    y = left + 10;
    useFont(p, 9, true);
    drawText(p, kLeft, y, 95, "Stock Code");
    drawText(p, kLeft + 100, y, 200, "Description-Text");
    drawText(p, kLeft + 300, y, 40, "Qty", true);
    drawText(p, kLeft + 345, y, 60, "Unit Price", true);
    drawText(p, kLeft + 410, y, 45, e.TOTAL_DISC > 0 ? "Disc %" : "GST", true);
    drawText(p, kLeft + 460, y, kRight - kLeft - 460, "Amount", true);
    p.drawLine(QPointF(kLeft, y + 14), QPointF(kRight, y + 14));
    useFont(p, 9);
    return y + 18 - top;
}

void drawEstimateLine(QPainter& p, double top, const LineRecord& line, const EstimatePrint& print) {
    if (line.TYPE == documents::kTextLine) {
        drawText(p, kLeft, top, 455, text(line.DETAILS));
        return;
    }
    const EstimatePrintOptions& o = print.options;
    if (!o.noCodes) drawText(p, kLeft, top, 95, text(line.CODE));
    drawText(p, kLeft + 100, top, 200, text(line.DESC));
    drawText(p, kLeft + 300, top, 40, printedMoney(line.QTY, "@n-9.2"), true);
    drawText(p, kLeft + 345, top, 60, printedMoney(line.UNIT), true);
    if (print.estimate.TOTAL_DISC > 0)
        drawText(p, kLeft + 410, top, 45, printedMoney(line.DISC, "@n-6.2"), true);
    else if (!o.noGst)
        drawText(p, kLeft + 410, top, 45, printedMoney(line.TAX), true);
    if (!o.noAmounts)
        drawText(p, kLeft + 460, top, kRight - kLeft - 460, printedMoney(line.TOTAL), true);
}

void drawEstimateFooter(QPainter& p, double top, int page, const EstimatePrint& print) {
    const EshRecord& e = print.estimate;
    useFont(p, 9);
    p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
    const double labels = kRight - 200, values = kRight - 90;
    const std::pair<QString, double> rows[] = {
        {"SubtTotal", e.DOCTOTAL - e.TOTAL_TAX}, {"", 0}, {"G.S.T.", e.TOTAL_TAX}};
    double y = top + 4;
    for (const auto& [label, value] : rows) {
        drawText(p, labels, y, 100, label);
        drawText(p, values, y, 90, printedMoney(value), true);
        y += 12;
    }
    if (e.TOTAL_DISC > 0)
        drawText(p, labels, y, 200,
                 "Discount " + text(runtime::formatPicture(e.TOTAL_DISC, "@n_6.2b")).trimmed());
    y += 12;
    useFont(p, 9, true);
    drawText(p, labels, y, 110, "Total (Inc GST)");
    drawText(p, values, y, 90, printedMoney(e.DOCTOTAL), true);
    useFont(p, 7.5);
    const QRectF payment(kLeft, top + 4, 250, 52);
    p.drawRect(payment);
    const char* methods[] = {"CASH",       "CHEQUE",           "BANKCARD",       "VISA",
                             "MASTERCARD", "EFTPOS (DETAILS)", "OTHER (DETAILS)"};
    for (int i = 0; i < 7; ++i)
        drawText(p, kLeft + 4 + (i % 3) * 82, top + 7 + (i / 3) * 14, 80, methods[i]);
    drawText(p, kLeft, top + 62, 200, "Pricedex " + text(print.version));
    drawText(p, kRight - 60, top + 62, 60, "Page " + QString::number(page), true);
}

} // namespace

EstimatePrintOptions estimateOptionsFromControl() {
    const auto control = core::readControlRecord();
    if (!control) return {};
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
    if (std::string error = readDocument(context, "ESH_FILE", documents::eshLayout(), "ESL_FILE",
                                         "Estimate", docno, print.estimate, lines);
        !error.empty())
        return {error};
    print.control = core::readControlRecord().value_or(core::CtlRecord{});
    print.customer = estimateCustomer(context, print.estimate.CUSTID);
    ReportPages pages(
        device, [&print](QPainter& p, double top) { return drawEstimateHeader(p, top, print); },
        [&print](QPainter& p, double top, int page, bool) {
            drawEstimateFooter(p, top, page, print);
        },
        76);
    return drawDocumentLines(
        pages, lines, kLineHeight,
        [&print](QPainter& p, double top, const LineRecord& line) {
            drawEstimateLine(p, top, line, print);
        },
        progress);
}

} // namespace reports
