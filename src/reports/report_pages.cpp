#include "reports/report_pages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace reports {

ReportPages::ReportPages(QPagedPaintDevice& device, Band header, Footer footer, double footerHeight)
    : m_device(device), m_header(std::move(header)), m_footer(std::move(footer)),
      m_footerHeight(footerHeight) {}

ReportPages::~ReportPages() {
    if (m_painter) end();
}

bool ReportPages::begin() {
    m_device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    m_painter = new QPainter;
    if (!m_painter->begin(&m_device)) {
        delete m_painter;
        m_painter = nullptr;
        return false;
    }
    // Everything is laid out in points, whatever the device's resolution.
    const double scale = m_device.logicalDpiX() / 72.0;
    m_painter->scale(scale, scale);
    startPage();
    return true;
}

void ReportPages::detail(double height, const std::function<void(QPainter&, double top)>& draw) {
    if (!m_painter) return;
    if (m_y + height > kHeight - kMargin - m_footerHeight && m_y > 0) {
        finishPage(false);
        m_device.newPage();
        startPage();
    }
    draw(*m_painter, m_y);
    m_y += height;
}

void ReportPages::end() {
    if (!m_painter) return;
    finishPage(true);
    m_painter->end();
    delete m_painter;
    m_painter = nullptr;
}

void ReportPages::startPage() {
    ++m_page;
    m_y = kMargin;
    m_y += m_header(*m_painter, m_y);
}

void ReportPages::finishPage(bool last) {
    m_painter->save();
    m_footer(*m_painter, kHeight - kMargin - m_footerHeight, m_page, last);
    m_painter->restore();
}

QFont reportFont(const QPainter& painter, double points, bool bold) {
    QFont font("DejaVu Sans");
    // The painter already scales points to the device; the font must not scale twice.
    font.setPointSizeF(points * 72.0 / painter.device()->logicalDpiY());
    font.setBold(bold);
    return font;
}

void useFont(QPainter& painter, double points, bool bold) {
    painter.setFont(reportFont(painter, points, bold));
}

double drawText(QPainter& painter, double x, double top, double width, const QString& text,
                bool right) {
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF box(x, top, width, metrics.height());
    painter.drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     metrics.elidedText(text, Qt::ElideRight, width));
    return metrics.height();
}

} // namespace reports
