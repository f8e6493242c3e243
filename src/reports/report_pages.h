#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace reports {

// A banded report on A4 pages, drawn in points from the page's top left corner.
// Detail bands are drawn as they come and a page is finished (its footer drawn)
// as soon as the next band does not fit, so a long report never holds its pages.
class ReportPages {
public:
    static constexpr double kWidth = 595;
    static constexpr double kHeight = 842;
    static constexpr double kMargin = 36;
    static constexpr double kRight = kWidth - kMargin;

    // Draws at `top` and returns the height it took.
    using Band = std::function<double(QPainter& painter, double top)>;
    // Draws the footer of page `page` at `top`; `last` on the report's last page.
    using Footer = std::function<void(QPainter& painter, double top, int page, bool last)>;

    ReportPages(QPagedPaintDevice& device, Band header, Footer footer, double footerHeight);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // False when the device cannot be painted on (a PDF file that cannot be written).
    bool begin();
    // A detail band of `height`, on a new page when it does not fit on this one.
    void detail(double height, const std::function<void(QPainter&, double top)>& draw);
    // Finishes the last page. A report with no detail still has its one page.
    void end();
    int page() const { return m_page; }

private:
    void startPage();
    void finishPage(bool last);

    QPagedPaintDevice& m_device;
    Band m_header;
    Footer m_footer;
    double m_footerHeight;
    QPainter* m_painter = nullptr;
    double m_y = 0;
    int m_page = 0;
};

// The report font at `points` for the painter's device (sizes are given in the
// report's points, whatever the device's resolution).
QFont reportFont(const QPainter& painter, double points = 8.5, bool bold = false);
// Sets that font on the painter.
void useFont(QPainter& painter, double points = 8.5, bool bold = false);

// One line of text in a box `width` wide at (x, top); right-aligned when `right`.
// Returns the line height.
double drawText(QPainter& painter, double x, double top, double width, const QString& text,
                bool right = false);

} // namespace reports
