/*
 * Lists a part's kept price changes in a table and draws its LIST and COST values over time in a
 * chart below it. PriceHistoryView::setChanges fills the table from the records in reverse, newest
 * first, and widens the table to fit every column. It then hands the same records to PriceChart
 * and grows the window when the view is visible. The chart treats the records as oldest first: it
 * turns LIST and COST changes into point lists, takes one Span of times and values over both
 * lines, and maps that span to the drawing area. dateTicks uses the same span, so the tick marks
 * line up with the steps.
 */
#include "catalogue/ui/price_history_view.h"

#include "forms/ui/window_geometry.h"
#include "pricefile/price_history.h"
#include "runtime/picture.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace coreui {
namespace {

// Parses the stored change time with one fixed format.
QDateTime timeOf(const std::string& changed) {
    return QDateTime::fromString(QString::fromStdString(changed), "yyyy-MM-dd hh:mm:ss");
}

qint64 secondsOf(const std::string& changed) {
    return timeOf(changed).toSecsSinceEpoch();
}

// The picture pads to a fixed width, so the text is trimmed; the axis labels measured in
// paintEvent depend on it.
QString money(double value) {
    return QString::fromStdString(runtime::formatPicture(value, "@n-12.2")).trimmed();
}

// Room beside the value axis besides its labels.
constexpr int kLabelGap = 8;
// Below the drawing: the date axis, then the key to the lines.
constexpr int kAxisHeight = 18;
constexpr int kKeyHeight = 18;
// Ticks 0 to 4 give at most five date marks.
constexpr int kDateTicks = 4;

} // namespace

PriceChart::PriceChart(QWidget* parent) : QWidget(parent) {
    setObjectName("priceChart");
    setMinimumHeight(200);
}

// The first change of each line adds its OLD value at that time, so the chart shows the price
// before the change. Each change then adds its NEW value. For example, LIST changes 10→12 at t1
// and 12→15 at t2 give (t1,10), (t1,12), (t2,15). Fields other than LIST and COST are skipped.
void PriceChart::setChanges(const std::vector<core::PrhRecord>& changes) {
    m_list.clear();
    m_cost.clear();
    for (const core::PrhRecord& change : changes) {
        auto* line = change.FIELD == "LIST" ? &m_list : change.FIELD == "COST" ? &m_cost : nullptr;
        if (!line) continue;
        const qint64 when = secondsOf(change.CHANGED);
        if (line->empty()) line->push_back({when, change.OLD});
        line->push_back({when, change.NEW});
    }
    update();
}

PriceChart::Span PriceChart::span() const {
    // first starts at the largest value so any point lowers it. low and high start at 0, so the
    // value axis always reaches down to 0 for positive prices.
    Span span{std::numeric_limits<qint64>::max(), 0, 0, 0};
    for (const auto* line : {&m_list, &m_cost})
        for (const Point& point : *line) {
            span.first = std::min(span.first, point.when);
            span.last = std::max(span.last, point.when);
            span.high = std::max(span.high, point.value);
            span.low = std::min(span.low, point.value);
        }
    // Extending last to now carries both lines up to today.
    span.last = std::max(span.last, QDateTime::currentSecsSinceEpoch());
    return span;
}

std::vector<std::pair<qint64, QString>> PriceChart::dateTicks() const {
    if (m_list.empty() && m_cost.empty()) return {};
    const Span range = span();
    std::vector<std::pair<qint64, QString>> ticks;
    for (int tick = 0; tick <= kDateTicks; ++tick) {
        // Evenly spaced, multiplying before dividing. For example, first 0 and last 400000 give 0,
        // 100000, 200000, 300000 and 400000. A tick whose date matches the previous one is
        // dropped, so a span shorter than a few days yields fewer marks.
        const qint64 when = range.first + (range.last - range.first) * tick / kDateTicks;
        const QString date = QDateTime::fromSecsSinceEpoch(when).toString("dd/MM/yyyy");
        if (ticks.empty() || ticks.back().second != date) ticks.emplace_back(when, date);
    }
    return ticks;
}

void PriceChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    if (m_list.empty() && m_cost.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, "No list or cost changes kept for this part");
        return;
    }
    const Span range = span();
    const QFontMetricsF metrics(font());
    // The left margin fits the wider of the two value labels plus a gap; the bottom keeps room for
    // the date axis and the key.
    const double labels = std::max(metrics.horizontalAdvance(money(range.high)),
                                   metrics.horizontalAdvance(money(range.low)));
    const QRectF area =
        QRectF(rect()).adjusted(labels + kLabelGap, 10, -10, -(kAxisHeight + kKeyHeight));
    // The divisor is at least 1, so a span of a single instant puts everything at the left edge
    // instead of dividing by zero.
    const auto x = [&](qint64 when) {
        return area.left() + area.width() * static_cast<double>(when - range.first) /
                                 static_cast<double>(std::max<qint64>(1, range.last - range.first));
    };
    // The floor of 0.01 avoids dividing by zero when high equals low. For example, with low 0 and
    // high 20, a value of 15 sits three quarters of the way up.
    const auto y = [&](double value) {
        return area.bottom() -
               area.height() * (value - range.low) / std::max(0.01, range.high - range.low);
    };
    painter.drawRect(area);
    painter.drawText(QPointF(2, area.top() + 10), money(range.high));
    painter.drawText(QPointF(2, area.bottom()), money(range.low));
    const std::pair<const std::vector<Point>*, QColor> lines[] = {{&m_list, Qt::darkBlue},
                                                                  {&m_cost, Qt::darkRed}};
    for (const auto& [line, colour] : lines) {
        if (line->empty()) continue;
        // Each change draws a horizontal run at the previous value up to its time, then a vertical
        // rise or fall to the new value.
        QPainterPath path(QPointF(x(line->front().when), y(line->front().value)));
        for (std::size_t i = 1; i < line->size(); ++i) {
            path.lineTo(x((*line)[i].when), y((*line)[i - 1].value));
            path.lineTo(x((*line)[i].when), y((*line)[i].value));
        }
        // The last value is carried to the right edge, which stands for now.
        path.lineTo(area.right(), y(line->back().value));
        painter.setPen(QPen(colour, 2));
        painter.drawPath(path);
    }
    painter.setPen(palette().text().color());
    drawDateAxis(painter, area, x);
    painter.setPen(Qt::darkBlue);
    painter.drawText(QPointF(area.left() + 6, rect().bottom() - 4), "List");
    painter.setPen(Qt::darkRed);
    painter.drawText(QPointF(area.left() + 50, rect().bottom() - 4), "Cost");
}

void PriceChart::drawDateAxis(QPainter& painter, const QRectF& area,
                              const std::function<double(qint64)>& x) const {
    const QFontMetricsF metrics(font());
    for (const auto& [when, date] : dateTicks()) {
        const double at = x(when);
        painter.drawLine(QPointF(at, area.bottom()), QPointF(at, area.bottom() + 4));
        const double width = metrics.horizontalAdvance(date);
        // Each label is centred on its tick but clamped inside the widget, so the first and last
        // dates are not cut off.
        const double left = std::clamp(at - width / 2, 0.0, rect().width() - width);
        painter.drawText(QPointF(left, area.bottom() + 4 + metrics.ascent()), date);
    }
}

PriceHistoryView::PriceHistoryView(QWidget* parent) : QWidget(parent) {
    setObjectName("priceHistory");
    auto* layout = new QVBoxLayout(this);
    // Six columns, in the order setChanges fills them.
    m_list = new QTableWidget(0, 6);
    m_list->setObjectName("changes");
    m_list->setHorizontalHeaderLabels({"Changed", "Field", "Old", "New", "Source", "Station"});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_chart = new PriceChart;
    layout->addWidget(m_list, 1);
    layout->addWidget(m_chart, 1);
}

void PriceHistoryView::setChanges(const std::vector<core::PrhRecord>& changes) {
    m_list->setRowCount(static_cast<int>(changes.size()));
    int row = 0;
    // Walking from rbegin puts the last record, the newest, in row 0.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change, ++row) {
        const QString cells[] = {timeOf(change->CHANGED).toString("dd/MM/yyyy hh:mm:ss"),
                                 QString::fromStdString(change->FIELD),
                                 money(change->OLD),
                                 money(change->NEW),
                                 QString::fromStdString(change->SOURCE),
                                 QString::fromStdString(change->STATION)};
        for (int column = 0; column < 6; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (column == 2 || column == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(row, column, item);
        }
    }
    // Every column in sight: the list asks for its whole width, and the window grows
    // to it as far as the frame allows.
    QHeaderView* header = m_list->horizontalHeader();
    // While the last section stretches, the header's length follows the viewport rather than the
    // content, so stretching is turned off to measure and back on afterwards. The minimum width is
    // the content, both frames and a vertical scroll bar.
    header->setStretchLastSection(false);
    m_list->resizeColumnsToContents();
    m_list->setMinimumWidth(header->length() + 2 * m_list->frameWidth() +
                            m_list->verticalScrollBar()->sizeHint().width());
    header->setStretchLastSection(true);
    m_chart->setChanges(changes);
    // When hidden, the window is left alone; it is only refitted while the view is shown.
    if (isVisible()) WindowGeometry::fitWindowOf(this);
}

} // namespace coreui
