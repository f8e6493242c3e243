/*
 * Prints every part of a price file in K_CODE order, with the value columns chosen for it. The
 * choice comes from [PrintOptions] of the program settings, or from a comma list parsed by
 * parsePriceListColumns, and savePriceListColumns stores it back. printPriceList makes two passes
 * over the parts: countPages places each part's height in a copy of the page flow to learn the
 * page count for the footers, then the second pass prices each part and draws it. The header
 * lambda lays out the shared `row` each time it is drawn, and both passes measure and fill that
 * layout. Quick scanning of the part table is on during both passes.
 */
#include "reports/price_list_report.h"

#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "reports/document_pages.h"
#include "reports/report_pages.h"
#include "reports/report_text.h"
#include "runtime/ini_file.h"
#include "runtime/picture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <sstream>

namespace reports {
namespace {

constexpr double kLeft = ReportPages::kMargin;
constexpr double kRight = ReportPages::kRight;
constexpr double kDetailPoints = 8;
constexpr const char* kValuePicture = "@n-13.2b";
constexpr const char* kSection = "PrintOptions";
// Both arrays follow the PriceListColumn order, so an index into either is also an index into
// PriceListColumns.
constexpr std::array<const char*, 5> kKeys = {"Sell1", "Sell2", "Sell3", "List", "Cost"};
constexpr std::array<const char*, 5> kNames = {"sell1", "sell2", "sell3", "list", "cost"};
// A percentage reported at most this often, in parts.
constexpr long long kProgressStep = 500;

QString value(double amount) {
    return QString::fromStdString(runtime::formatPicture(amount, kValuePicture)).trimmed();
}

// Code, description and the five value columns, headed by the price file's column
// names; a column not chosen prints nothing and gives its room to the description.
Row listColumns(const QPainter& p, const std::array<std::string, 5>& headings,
                const PriceListColumns& columns) {
    // A column that is not chosen still gets an empty spec, so positions 2 to 6 always match the
    // five values.
    std::vector<ColumnSpec> specs = {{"Code", widestCode()}, {"Description", "", false, true}};
    for (std::size_t c = 0; c < headings.size(); ++c)
        if (columns[c])
            specs.push_back({QString::fromStdString(headings[c]), widestAmount(kValuePicture), true});
        else
            specs.push_back({});
    return layColumns(p, kLeft, kRight, specs, 6);
}

Row partRow(const Row& columns, const core::CatRecord& part, const core::PriceGroup& prices,
            const PriceListColumns& chosen) {
    // The values follow the column order: the three sells including tax from the calculator, then
    // the part's list price, then the cost excluding tax.
    const std::array<double, 5> values = {prices.SELL_INC[0], prices.SELL_INC[1],
                                          prices.SELL_INC[2], part.LIST, prices.COST_EX};
    std::vector<QString> texts = {QString::fromStdString(part.CODE),
                                  QString::fromStdString(part.DESC)};
    for (std::size_t c = 0; c < values.size(); ++c)
        texts.push_back(chosen[c] ? value(values[c]) : QString());
    return fill(columns, texts);
}

// How high a part's row is: the values never wrap, so code and description decide.
double partHeight(const QPainter& p, const Row& columns, const core::CatRecord& part) {
    return std::max(textHeight(p, QString::fromStdString(part.CODE), columns[0].width),
                    textHeight(p, QString::fromStdString(part.DESC), columns[1].width));
}

} // namespace

PriceListColumns priceListColumnsFromSettings() {
    const runtime::IniFile ini(core::appPaths().programIni);
    PriceListColumns columns{};
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        columns[i] = ini.get(kSection, kKeys[i], i == Cost ? "0" : "1") == "1";
    return columns;
}

bool savePriceListColumns(const PriceListColumns& columns) {
    runtime::IniFile ini(core::appPaths().programIni);
    for (std::size_t i = 0; i < kKeys.size(); ++i)
        ini.set(kSection, kKeys[i], columns[i] ? "1" : "0");
    return ini.save();
}

std::optional<PriceListColumns> parsePriceListColumns(const std::string& names) {
    // All columns start unchosen. Names must match exactly: "sell1,list" gives Sell1 and List,
    // while "sell1, list" gives nullopt because of the space. An empty string gives all columns
    // off, and a repeated name is allowed.
    PriceListColumns columns{};
    std::istringstream list(names);
    std::string name;
    while (std::getline(list, name, ',')) {
        const auto found = std::find(kNames.begin(), kNames.end(), name);
        if (found == kNames.end()) return std::nullopt;
        columns[static_cast<std::size_t>(found - kNames.begin())] = true;
    }
    return columns;
}

namespace {

// The pages the parts will fill, from a first pass over them. False when cancelled.
bool countPages(ReportPages& pages, core::OpenedTable<core::CatRecord>& cat, const Row& columns,
                const ReportProgress& progress) {
    // The flow is a copy, so counting leaves the real flow where the first page starts.
    PageFlow flow = pages.flow();
    double at = 0;
    long long done = 0;
    // The count uses the same key as the drawing pass, so both passes see the parts in the same
    // order.
    cat.setKey(cat.key("K_CODE"));
    while (cat.next()) {
        flow.place(partHeight(pages.painter(), columns, cat.record), at);
        // While counting, progress is called with 0 and 0 every 500 parts. A false answer cancels
        // the report.
        if (++done % kProgressStep == 0 && progress && !progress(0, 0)) return false;
    }
    // The last page the copy reached is the number the footers print.
    pages.setPageCount(flow.page());
    return true;
}

} // namespace

ReportOutcome printPriceList(const std::string& priceFile, const PriceListColumns& columns,
                             QPagedPaintDevice& device, const ReportProgress& progress) {
    ReportOutcome outcome;
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    core::PriceCalculator calculator(file);
    const core::SetRecord& s = file.SET.record;
    const std::array<std::string, 5> headings = {s.VF1, s.VF2, s.VF3, s.VF9, s.VF10};
    const QString title =
        "Price Listing For " + QFileInfo(QString::fromStdString(priceFile)).fileName();
    // The time is taken once, so every page shows the same moment.
    const QString started = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm");
    const std::string business = core::readControlRecord().value_or(core::CtlRecord{}).NAME;
    Row row;
    // The header fills `row` by reference, and begin draws the header, so `row` is laid out before
    // countPages measures with it.
    const auto header = [&](QPainter& p, double top) {
        useFont(p, kDetailPoints);
        row = listColumns(p, headings, columns);
        useFont(p, 8.5);
        drawText(p, kRight - 120, top + 2, 120, started, true);
        useFont(p, 12, true);
        double y = top + drawText(p, kLeft, top, kRight - kLeft - 130, title) + 6;
        useFont(p, kDetailPoints, true);
        y += drawRow(p, y, row);
        p.drawLine(QPointF(kLeft, y + 1), QPointF(kRight, y + 1));
        return y + 4 - top;
    };
    const auto footer = [&](QPainter& p, double top, int page, int pages) {
        useFont(p, 8);
        p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
        drawText(p, kLeft, top + 3, kRight - kLeft - 130, QString::fromStdString(business));
        drawText(p, kRight - 120, top + 3, 120, pageText(page, pages), true);
    };
    ReportPages pages(device, header, footer, 24);
    if (!pages.begin()) {
        outcome.error = "The report cannot be written to its printer or file.";
        return outcome;
    }
    // Set after begin because the header leaves the painter's font as it was, and both passes
    // measure the details in this font.
    useFont(pages.painter(), kDetailPoints);
    auto& cat = file.CAT;
    // At least 1, so the percentage never divides by zero.
    const long long total = std::max<long long>(1, cat.records());
    cat.table().file().setQuickScan(true);
    outcome.cancelled = !countPages(pages, cat, row, progress);
    // The key is set again for the drawing pass after the counting pass has read through the
    // table.
    cat.setKey(cat.key("K_CODE"));
    long long done = 0;
    while (!outcome.cancelled && cat.next()) {
        const core::CatRecord& part = cat.record;
        const Row printed = partRow(row, part, calculator.calculate(part), columns);
        pages.detail(rowHeight(pages.painter(), printed),
                     [&](QPainter& p, double top) { drawRow(p, top, printed); });
        // The percentage is capped at 100. For example, 500 parts done of 2000 reports 25.
        if (++done % kProgressStep == 0 && progress &&
            !progress(done, static_cast<int>(std::min<long long>(100, done * 100 / total))))
            outcome.cancelled = true;
    }
    cat.table().file().setQuickScan(false);
    pages.end();
    // A cancelled report still ends its pages and reports how many were drawn.
    outcome.pages = pages.page();
    return outcome;
}

} // namespace reports
