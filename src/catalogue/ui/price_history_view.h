#pragma once

#include <QWidget>
#include <vector>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Point {
        qint64 when;
        double value;
    };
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
