#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "reports/document_pages.h"
#include "reports/report_pages.h"
#include "reports/report_parties.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"
#include "runtime/picture.h"

#include <QImage>
#include <QPainter>
#include <vector>

namespace reports {
namespace {

using documents::LineRecord;
using documents::OrhRecord;
constexpr double kLeft = ReportPages::kMargin;
constexpr double kRight = ReportPages::kRight;
constexpr double kLineHeight = 13;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// Name, two address lines and "city state postcode" from `top`.
double drawParty(QPainter& painter, double x, double top, double width, const Party& party) {
    double y = top;
    for (const std::string& line : {party.name, party.address1, party.address2,
                                    party.city + "  " + party.state + "  " + party.postCode})
        y += drawText(painter, x, y, width, text(line));
    return y - top;
}

// The logo the program settings name, when there is one.
QImage logoImage() {
    const runtime::IniFile ini(core::appPaths().programIni);
    const std::string path = ini.get("Main", "Logo", "");
    return path.empty() ? QImage() : QImage(QString::fromStdString(path));
}

struct OrderPrint {
    OrhRecord order;
    core::CtlRecord control;
    Party supplier, delivery;
    QImage logo;
    double runningSubTotal = 0;
};

double drawOrderHeader(QPainter& p, double top, const OrderPrint& print) {
    const OrhRecord& o = print.order;
    const core::CtlRecord& c = print.control;
    useFont(p, 14, true);
    drawText(p, kLeft, top, 300, text(c.NAME));
    useFont(p, 9);
    drawText(p, kLeft, top + 20, 300, text(c.DESC));
    drawText(p, kLeft, top + 33, 300, text(orderAbnLine(c)));
    if (!print.logo.isNull()) p.drawImage(QRectF(kLeft + 310, top, 80, 46), print.logo);
    // The document box.
    const QRectF box(kRight - 150, top, 150, 50);
    p.drawRect(box);
    useFont(p, 11, true);
    drawText(p, box.left() + 6, top + 4, 138, text(o.DOCTYPE));
    useFont(p, 9);
    drawText(p, box.left() + 6, top + 20, 138,
             "No. " + text(runtime::formatPicture(static_cast<double>(o.DOCNO.toScaled(0)), "@n_6"))
                          .trimmed());
    drawText(p, box.left() + 6, top + 33, 138, text(runtime::formatDate(o.DATE)));
    double y = top + 62;
    useFont(p, 9, true);
    drawText(p, kLeft, y, 200, "Order From");
    drawText(p, kLeft + 270, y, 200, "Delivery By");
    useFont(p, 9);
    drawParty(p, kLeft, y + 13, 250, print.supplier);
    const double partyHeight = drawParty(p, kLeft + 270, y + 13, 250, print.delivery);
    y += 13 + partyHeight + 6;
    drawText(p, kLeft, y, 520,
             text(c.ADD1 + "  " + c.ADD2 + "  " + c.ADD3) + "   Phone " +
                 text(phoneText(c.ACODE_1, c.PHONE_1)) + "   Fax " +
                 text(phoneText(c.ACODE_2, c.PHONE_2)));
    y += 16;
    const QRectF details(kLeft, y, kRight - kLeft, 18);
    p.drawRect(details);
    drawText(p, kLeft + 6, y + 3, 100, text(o.DELIVERYMETHOD));
    drawText(p, kLeft + 110, y + 3, 130, "Tax Cert. " + text(o.TAXEXEMPT));
    drawText(p, kLeft + 245, y + 3, 110,
             QString("Order Type ") + (o.COSTRATE == "S" ? "Stock" : "Normal"));
    drawText(p, kLeft + 360, y + 3, 110, "Weight " + printedMoney(o.WEIGHT, "@n_10.4") + " Kgs");
    if (o.HAZARDOUS) {
        useFont(p, 9, true);
        drawText(p, kRight - 70, y + 3, 64, "HAZARDOUS", true);
    }
    y += 24;
    useFont(p, 9, true);
    drawText(p, kLeft, y, 110, "Code");
    drawText(p, kLeft + 115, y, 230, "Description");
    drawText(p, kLeft + 345, y, 45, "Qty", true);
    drawText(p, kLeft + 395, y, 60, "Unit Price", true);
    drawText(p, kLeft + 460, y, kRight - kLeft - 460, "Total", true);
    p.drawLine(QPointF(kLeft, y + 14), QPointF(kRight, y + 14));
    useFont(p, 9);
    return y + 18 - top;
}

void drawOrderLine(QPainter& p, double top, const LineRecord& line) {
    if (line.TYPE == documents::kTextLine) {
        drawText(p, kLeft, top, 455, text(line.DETAILS.substr(0, 100)));
    } else {
        drawText(p, kLeft, top, 110, text(line.CODE));
        drawText(p, kLeft + 115, top, 230, text(line.DESC));
        drawText(p, kLeft + 345, top, 45, printedMoney(line.QTY, "@n-9.2"), true);
        drawText(p, kLeft + 395, top, 60, printedMoney(line.UNIT), true);
    }
    if (line.TYPE != documents::kTextLine || line.TOTAL != 0)
        drawText(p, kLeft + 460, top, kRight - kLeft - 460, printedMoney(line.TOTAL), true);
}

void drawOrderFooter(QPainter& p, double top, int page, const OrderPrint& print) {
    useFont(p, 9);
    p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
    const double labels = kRight - 200, values = kRight - 90;
    drawText(p, labels, top + 4, 100, "Sub Total");
    drawText(p, values, top + 4, 90, printedMoney(print.runningSubTotal), true);
    if (print.order.TAXEXEMPT.empty()) drawText(p, labels, top + 17, 100, "GST");
    drawText(p, values, top + 17, 90, printedMoney(print.order.TAX), true);
    useFont(p, 9, true);
    drawText(p, labels, top + 30, 100, "Total ");
    drawText(p, values, top + 30, 90, printedMoney(print.order.TOTAL), true);
    useFont(p, 8);
    drawText(p, kLeft, top + 30, 100, "Page " + QString::number(page));
}

} // namespace

ReportOutcome printOrder(std::int64_t docno, QPagedPaintDevice& device,
                         const ReportProgress& progress) {
    core::TableContext context;
    OrderPrint print;
    std::vector<LineRecord> lines;
    if (std::string error = readDocument(context, "ORH_FILE", documents::orhLayout(), "ORL_FILE",
                                         "Order", docno, print.order, lines);
        !error.empty())
        return {error};
    print.control = core::readControlRecord().value_or(core::CtlRecord{});
    print.supplier = orderSupplier(context, print.order.SUPPID);
    if (print.order.BRANCHID.find_first_not_of(' ') != std::string::npos)
        print.delivery = deliveryCustomer(context, print.order.BRANCHID);
    print.logo = logoImage();
    ReportPages pages(
        device, [&print](QPainter& p, double top) { return drawOrderHeader(p, top, print); },
        [&print](QPainter& p, double top, int page, bool) { drawOrderFooter(p, top, page, print); },
        46);
    return drawDocumentLines(
        pages, lines, kLineHeight,
        [&print](QPainter& p, double top, const LineRecord& line) {
            print.runningSubTotal += line.TOTAL;
            drawOrderLine(p, top, line);
        },
        progress);
}

} // namespace reports
