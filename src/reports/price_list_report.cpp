#include "reports/price_list_report.h"

#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "reports/report_pages.h"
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
constexpr double kLineHeight = 11.5;
constexpr double kValueWidth = 52;
constexpr double kCodeWidth = 95;
constexpr double kDescLeft = kLeft + kCodeWidth + 5;
constexpr const char* kSection = "PrintOptions";
constexpr std::array<const char*, 5> kKeys = {"Sell1", "Sell2", "Sell3", "List", "Cost"};
constexpr std::array<const char*, 5> kNames = {"sell1", "sell2", "sell3", "list", "cost"};
// A percentage reported at most this often, in parts.
constexpr long long kProgressStep = 500;

double valueLeft(int column) {
    return kRight - (5 - column) * (kValueWidth + 4);
}

// The description runs up to the first value column.
double descWidth() {
    return valueLeft(0) - kDescLeft - 6;
}

QString value(double amount) {
    return QString::fromStdString(runtime::formatPicture(amount, "@n-12.2b")).trimmed();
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
    const QString started = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm");
    const std::string business = core::readControlRecord().value_or(core::CtlRecord{}).NAME;
    const auto header = [&](QPainter& p, double top) {
        useFont(p, 12, true);
        drawText(p, kLeft, top, 360, title);
        useFont(p, 8.5);
        drawText(p, kRight - 150, top + 2, 150, started, true);
        useFont(p, 8.5, true);
        const double y = top + 22;
        drawText(p, kLeft, y, kCodeWidth, "Code");
        drawText(p, kDescLeft, y, descWidth(), "Description");
        for (int c = 0; c < 5; ++c)
            drawText(p, valueLeft(c), y, kValueWidth,
                     columns[static_cast<std::size_t>(c)]
                         ? QString::fromStdString(headings[static_cast<std::size_t>(c)])
                         : QString(),
                     true);
        p.drawLine(QPointF(kLeft, y + 13), QPointF(kRight, y + 13));
        useFont(p, 8);
        return y + 16 - top;
    };
    const auto footer = [&](QPainter& p, double top, int page, bool) {
        useFont(p, 8);
        p.drawLine(QPointF(kLeft, top), QPointF(kRight, top));
        drawText(p, kLeft, top + 3, 300, QString::fromStdString(business));
        drawText(p, kRight - 100, top + 3, 100, "Page  -" + QString::number(page), true);
    };
    ReportPages pages(device, header, footer, 16);
    if (!pages.begin()) {
        outcome.error = "The report cannot be written to its printer or file.";
        return outcome;
    }
    auto& cat = file.CAT;
    const long long total = std::max<long long>(1, cat.records());
    cat.table().file().setQuickScan(true);
    cat.setKey(cat.key("K_CODE"));
    long long done = 0;
    while (cat.next()) {
        const core::CatRecord& part = cat.record;
        const core::PriceGroup prices = calculator.calculate(part);
        const std::array<double, 5> values = {prices.SELL_INC[0], prices.SELL_INC[1],
                                              prices.SELL_INC[2], part.LIST, prices.COST_EX};
        pages.detail(kLineHeight, [&](QPainter& p, double top) {
            drawText(p, kLeft, top, kCodeWidth, QString::fromStdString(part.CODE));
            drawText(p, kDescLeft, top, descWidth(),
                     QString::fromStdString(part.DESC.substr(0, 30)));
            for (std::size_t c = 0; c < values.size(); ++c)
                if (columns[c])
                    drawText(p, valueLeft(static_cast<int>(c)), top, kValueWidth, value(values[c]),
                             true);
        });
        if (++done % kProgressStep == 0 && progress &&
            !progress(done, static_cast<int>(std::min<long long>(100, done * 100 / total)))) {
            outcome.cancelled = true;
            break;
        }
    }
    cat.table().file().setQuickScan(false);
    pages.end();
    outcome.pages = pages.page();
    return outcome;
}

} // namespace reports
