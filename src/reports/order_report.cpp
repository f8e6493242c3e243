/*
 * Prints one order document. printOrder reads the order header and its lines, then gathers the
 * business control record, the supplier and delivery parties and the logo into one OrderPrint. It
 * hands header and footer lambdas to ReportPages and hands the line rows to drawDocumentLines.
 * Every lambda works on the same OrderPrint by reference. The header sets print.columns each time
 * it is drawn, and orderLineRow lays its rows in those columns, so the header must have been drawn
 * before any line row is built. Each line adds its total to runningSubTotal, and the footer prints
 * that total as it stands when its page is finished.
 */
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "reports/document_pages.h"
#include "reports/report_pages.h"
#include "reports/report_parties.h"
#include "reports/report_text.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"
#include "runtime/picture.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace reports {
namespace {

using documents::LineRecord;
using documents::OrhRecord;
// All positions are in points from the page's top left, the same units ReportPages uses.
constexpr double kLeft = ReportPages::kMargin;
constexpr double kRight = ReportPages::kRight;
constexpr double kDetailPoints = 9;
// The logo has a box of its own at the top left; the business text starts beside it.
constexpr double kLogoWidth = 110, kLogoHeight = 56;
// The document box sits against the right margin, and the business text in the top block gets only
// the room left of it.
constexpr double kDocumentBoxWidth = 150;
constexpr double kGap = 10;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Name, two address lines and "city state postcode" from `top`, wrapped to `width`.
double drawParty(QPainter& painter, double x, double top, double width, const Party& party) {
    // Each drawText returns the height it used, so the sum is the party's height. The fourth line
    // is always drawn, and with blank fields it is only the joining spaces.
    double y = top;
    for (const std::string& line : {party.name, party.address1, party.address2,
                                    party.city + "  " + party.state + "  " + party.postCode})
        y += drawText(painter, x, y, width, text(line));
    return y - top;
}

// The logo the program settings name, when there is one.
QImage logoImage() {
    // The logo comes from the Logo key of [Main]. An empty key gives a null image, and so does a
    // path Qt cannot load; drawTopBlock then leaves no room for a logo.
    const runtime::IniFile ini(core::appPaths().programIni);
    const std::string path = ini.get("Main", "Logo", "");
    return path.empty() ? QImage() : QImage(QString::fromStdString(path));
}

// The print state is shared by reference with the header, footer and line lambdas in printOrder,
// so it must outlive the pages.
struct OrderPrint {
    OrhRecord order;
    core::CtlRecord control;
    Party supplier, delivery;
    QImage logo;
    Row columns;
    // The sum of the line totals drawn so far, printed as the Sub Total of each footer.
    double runningSubTotal = 0;
};

// The widths are measured with the painter's current font, so drawOrderHeader sets the detail font
// before calling this.
Row orderColumns(const QPainter& p) {
    return layColumns(p, kLeft, kRight,
                      {{"Code", widestCode()},
                       {"Description", "", false, true},
                       {"Qty", widestAmount(kQuantityPicture), true},
                       {"Unit Price", widestAmount(kMoneyPicture), true},
                       {"Total", widestAmount(kMoneyPicture), true}});
}

double drawDocumentBox(QPainter& p, double top, const OrhRecord& o) {
    // The text is inset by 6 on each side of the box, which leaves 138 of its 150 for the text.
    const double x = kRight - kDocumentBoxWidth + 6, width = kDocumentBoxWidth - 12;
    useFont(p, 11, true);
    double y = top + 4 + drawText(p, x, top + 4, width, text(o.DOCTYPE));
    useFont(p, 9);
    y += drawText(p, x, y, width,
                  "No. " + printedMoney(static_cast<double>(o.DOCNO.toScaled(0)), "@n_6"));
    y += drawText(p, x, y, width, text(runtime::formatDate(o.DATE)));
    // The box is never lower than 50. For example, a type line of 14 and two lines of 11 give 4 +
    // 36 + 4 = 44, so the box is drawn 50 high.
    const double height = std::max(50.0, y + 4 - top);
    p.drawRect(QRectF(kRight - kDocumentBoxWidth, top, kDocumentBoxWidth, height));
    return height;
}

// The logo scaled into its box with its own proportions, at the box's top left.
double drawLogo(QPainter& p, double top, const QImage& logo) {
    // The image is fitted inside 110 by 56 without distortion. A 220 by 56 image becomes 110 by
    // 28, and that 28 is the height returned.
    const QSizeF size = QSizeF(logo.size()).scaled(kLogoWidth, kLogoHeight, Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF(kLeft, top), size), logo);
    return size.height();
}

// Logo, business and document box side by side: the height of the tallest.
double drawTopBlock(QPainter& p, double top, const OrderPrint& print) {
    const core::CtlRecord& c = print.control;
    // The document box is drawn first, so its height is the least the block can be.
    double height = drawDocumentBox(p, top, print.order);
    double x = kLeft;
    if (!print.logo.isNull()) {
        height = std::max(height, drawLogo(p, top, print.logo));
        x += kLogoWidth + kGap;
    }
    // Without a logo the business text is 565 − 150 − 10 − 30 = 375 wide; with a logo x moves to
    // 150 and the width drops to 255.
    const double width = kRight - kDocumentBoxWidth - kGap - x;
    useFont(p, 14, true);
    double y = top + drawText(p, x, top, width, text(c.NAME));
    useFont(p, 9);
    y += drawText(p, x, y, width, text(c.DESC));
    y += drawText(p, x, y, width, text(orderAbnLine(c)));
    return std::max(height, y - top);
}

// Delivery method, tax certificate, order type, weight and the hazard mark in a box.
double drawDetailsBox(QPainter& p, double top, const OrhRecord& o) {
    useFont(p, 9);
    // The inner width is split into five cells: (565 − 30 − 12) / 5 = 104.6. The first four take
    // the texts and the fifth is kept for the hazard mark.
    const double cell = (kRight - kLeft - 12) / 5;
    Row row;
    // A COSTRATE of exactly "S" prints Stock, and any other value prints Normal.
    const QString texts[] = {text(o.DELIVERYMETHOD), "Tax Cert. " + text(o.TAXEXEMPT),
                             QString("Order Type ") + (o.COSTRATE == "S" ? "Stock" : "Normal"),
                             "Weight " + printedMoney(o.WEIGHT, "@n_10.4") + " Kgs"};
    for (int i = 0; i < 4; ++i)
        row.push_back({kLeft + 6 + i * cell, cell - 6, texts[i], false});
    double height = drawRow(p, top + 3, row);
    // The hazard mark is drawn only when the flag is set, and its wrapped height can make the box
    // taller than the other cells do.
    if (o.HAZARDOUS) {
        useFont(p, 9, true);
        height = std::max(height, drawText(p, kLeft + 6 + 4 * cell, top + 3, cell - 6,
                                           "HAZARDOUS", true));
    }
    // The box adds 3 above and 3 below its tallest cell.
    p.drawRect(QRectF(kLeft, top, kRight - kLeft, height + 6));
    return height + 6;
}

double drawOrderHeader(QPainter& p, double top, OrderPrint& print) {
    const core::CtlRecord& c = print.control;
    useFont(p, kDetailPoints);
    // The columns are laid out again on each page in the detail font, so the rows are placed in
    // widths measured in the font they are drawn in.
    print.columns = orderColumns(p);
    double y = top + drawTopBlock(p, top, print) + 12;
    const double half = (kRight - kLeft) / 2;
    useFont(p, 9, true);
    drawText(p, kLeft, y, half - kGap, "Order From");
    y += drawText(p, kLeft + half, y, half - kGap, "Delivery By");
    useFont(p, 9);
    // The two parties stand side by side, and the taller of them sets where the next line starts.
    y += std::max(drawParty(p, kLeft, y, half - kGap, print.supplier),
                  drawParty(p, kLeft + half, y, half - kGap, print.delivery)) +
         6;
    // The address line with phone and fax, each kept whole on a line where it fits.
    const QStringList address = {text(c.ADD1), text(c.ADD2), text(c.ADD3),
                                 "Phone " + text(phoneText(c.ACODE_1, c.PHONE_1)),
                                 "Fax " + text(phoneText(c.ACODE_2, c.PHONE_2))};
    y += drawText(p, kLeft, y, kRight - kLeft,
                  joinedLines(p, address, "   ", kRight - kLeft).join('\n')) +
         4;
    y += drawDetailsBox(p, y, print.order) + 6;
    useFont(p, kDetailPoints, true);
    // The column headings use the column positions of the rows, drawn in bold.
    y += drawRow(p, y, print.columns);
    p.drawLine(QPointF(kLeft, y + 1), QPointF(kRight, y + 1));
    // The height returned includes the rule and 4 points below it, so the first detail band starts
    // clear of the rule.
    return y + 4 - top;
}

Row orderLineRow(const Row& columns, const LineRecord& line) {
    // A text line with a zero total leaves the total cell blank. Any other line prints its total,
    // even when it is zero.
    const QString total = line.TYPE == documents::kTextLine && line.TOTAL == 0
                              ? QString()
                              : printedMoney(line.TOTAL);
    // A text line prints its DETAILS across the first four columns and keeps only the total
    // column.
    if (line.TYPE == documents::kTextLine)
        return {span(columns[0], columns[3], text(line.DETAILS)), fill({columns[4]}, {total})[0]};
    return fill(columns, {text(line.CODE), text(line.DESC), printedMoney(line.QTY, kQuantityPicture),
                          printedMoney(line.UNIT), total});
}

void drawOrderFooter(QPainter& p, double top, int page, int pages, const OrderPrint& print) {
    useFont(p, 9);
    p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
    // The value column is wide enough for the widest total plus 4. The labels stand 70 to its left
    // in a width of 66.
    const double valueWidth = textWidth(p, widestAmount(kTotalPicture)) + 4;
    const double values = kRight - valueWidth, labels = values - 70;
    drawText(p, labels, top + 4, 66, "Sub Total");
    drawText(p, values, top + 4, valueWidth, printedMoney(print.runningSubTotal, kTotalPicture),
             true);
    // The GST label appears only when the order has no tax exemption, but the tax amount is
    // printed either way.
    if (print.order.TAXEXEMPT.empty()) drawText(p, labels, top + 17, 66, "GST");
    drawText(p, values, top + 17, valueWidth, printedMoney(print.order.TAX, kTotalPicture), true);
    useFont(p, 9, true);
    drawText(p, labels, top + 30, 66, "Total ");
    drawText(p, values, top + 30, valueWidth, printedMoney(print.order.TOTAL, kTotalPicture),
             true);
    useFont(p, 8);
    // The page text sits at the bottom left, on the same line as Total.
    drawText(p, kLeft, top + 30, 120, pageText(page, pages));
}

} // namespace

ReportOutcome printOrder(std::int64_t docno, QPagedPaintDevice& device,
                         const ReportProgress& progress) {
    core::TableContext context;
    OrderPrint print;
    std::vector<LineRecord> lines;
    // A failed read returns its message as the outcome's error, and nothing is drawn.
    if (std::string error = readDocument(context, "ORH_FILE", documents::orhLayout(), "ORL_FILE",
                                         "Order", docno, print.order, lines);
        !error.empty())
        return {error};
    // Without a control record, the business fields print blank.
    print.control = core::readControlRecord().value_or(core::CtlRecord{});
    print.supplier = orderSupplier(context, print.order.SUPPID);
    // A BRANCHID of only spaces, or an empty one, leaves the delivery party blank.
    if (print.order.BRANCHID.find_first_not_of(' ') != std::string::npos)
        print.delivery = deliveryCustomer(context, print.order.BRANCHID);
    print.logo = logoImage();
    // The footer is given 46 points; its last row of text starts 30 below its top.
    ReportPages pages(
        device, [&print](QPainter& p, double top) { return drawOrderHeader(p, top, print); },
        [&print](QPainter& p, double top, int page, int count) {
            drawOrderFooter(p, top, page, count, print);
        },
        46);
    return drawDocumentLines(
        pages, lines, kDetailPoints,
        [&print](const QPainter&, const LineRecord& line) {
            return orderLineRow(print.columns, line);
        },
        [&print](const LineRecord& line) { print.runningSubTotal += line.TOTAL; }, progress);
}

} // namespace reports
