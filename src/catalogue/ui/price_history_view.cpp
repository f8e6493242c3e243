#include "catalogue/ui/price_history_view.h"

#include "pricefile/price_history.h"
#include "runtime/picture.h"

#include <QDateTime>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace coreui {
namespace {

qint64 secondsOf(const std::string& changed) {
    return QDateTime::fromString(QString::fromStdString(changed), "yyyy-MM-dd hh:mm:ss")
        .toSecsSinceEpoch();
}

QString money(double value) {
    return QString::fromStdString(runtime::formatPicture(value, "@n-12.2")).trimmed();
}

constexpr int kMargin = 56;

} // namespace

PriceChart::PriceChart(QWidget* parent) : QWidget(parent) {
    setObjectName("priceChart");
    setMinimumHeight(160);
}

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

void PriceChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().text().color());
    if (m_list.empty() && m_cost.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, "No list or cost changes kept for this part");
        return;
    }
    qint64 first = std::numeric_limits<qint64>::max(), last = 0;
    double low = 0, high = 0;
    for (const auto* line : {&m_list, &m_cost})
        for (const Point& point : *line) {
            first = std::min(first, point.when), last = std::max(last, point.when);
            high = std::max(high, point.value), low = std::min(low, point.value);
        }
    last = std::max(last, QDateTime::currentSecsSinceEpoch());
    const QRectF area = rect().adjusted(kMargin, 10, -10, -20);
    const auto x = [&](qint64 when) {
        return area.left() + area.width() * static_cast<double>(when - first) /
                                 static_cast<double>(std::max<qint64>(1, last - first));
    };
    const auto y = [&](double value) {
        return area.bottom() - area.height() * (value - low) / std::max(0.01, high - low);
    };
    painter.drawRect(area);
    painter.drawText(QPointF(2, area.top() + 10), money(high));
    painter.drawText(QPointF(2, area.bottom()), money(low));
    const std::pair<const std::vector<Point>*, QColor> lines[] = {{&m_list, Qt::darkBlue},
                                                                  {&m_cost, Qt::darkRed}};
    for (const auto& [line, colour] : lines) {
        if (line->empty()) continue;
        QPainterPath path(QPointF(x(line->front().when), y(line->front().value)));
        for (std::size_t i = 1; i < line->size(); ++i) {
            path.lineTo(x((*line)[i].when), y((*line)[i - 1].value));
            path.lineTo(x((*line)[i].when), y((*line)[i].value));
        }
        path.lineTo(area.right(), y(line->back().value));
        painter.setPen(QPen(colour, 2));
        painter.drawPath(path);
    }
    painter.setPen(Qt::darkBlue);
    painter.drawText(QPointF(area.left() + 6, rect().bottom() - 4), "List");
    painter.setPen(Qt::darkRed);
    painter.drawText(QPointF(area.left() + 50, rect().bottom() - 4), "Cost");
}

PriceHistoryView::PriceHistoryView(QWidget* parent) : QWidget(parent) {
    setObjectName("priceHistory");
    auto* layout = new QVBoxLayout(this);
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
    for (auto change = changes.rbegin(); change != changes.rend(); ++change, ++row) {
        const QString cells[] = {QString::fromStdString(change->CHANGED),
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
    m_list->resizeColumnsToContents();
    m_chart->setChanges(changes);
}

} // namespace coreui
