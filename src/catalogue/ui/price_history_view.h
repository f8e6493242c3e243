#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QTableWidget;

namespace core {
struct PrhRecord;
}

namespace coreui {

// The list and cost of one part over time, drawn from its price history: each change
// is a step of the line, the last value carried to the right edge.
class PriceChart : public QWidget {
    Q_OBJECT
public:
    explicit PriceChart(QWidget* parent = nullptr);
    void setChanges(const std::vector<core::PrhRecord>& changes);
    // The dates marked on the time axis (dd/mm/yyyy), first change to today, each with
    // its time; none without changes.
    std::vector<std::pair<qint64, QString>> dateTicks() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Point {
        qint64 when;
        double value;
    };
    // The times and values the chart spans.
    struct Span {
        qint64 first, last;
        double low, high;
    };
    Span span() const;
    void drawDateAxis(QPainter& painter, const QRectF& area,
                      const std::function<double(qint64)>& x) const;
    std::vector<Point> m_list, m_cost;
};

// "Price History": every kept change of a part's prices, newest first, above the chart.
class PriceHistoryView : public QWidget {
    Q_OBJECT
public:
    explicit PriceHistoryView(QWidget* parent = nullptr);
    void setChanges(const std::vector<core::PrhRecord>& changes);

private:
    QTableWidget* m_list;
    PriceChart* m_chart;
};

} // namespace coreui
