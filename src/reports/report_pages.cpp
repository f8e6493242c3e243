/*
 * Places detail bands down A4 pages through PageFlow. ReportPages draws the header on each page
 * and finishes a page with its footer just before the next page starts.
 */
#include "reports/report_pages.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace reports {

bool PageFlow::place(double height, double& at) {
    // The first band of a page never breaks, even when it is taller than the room left, so an
    // oversized band cannot loop over new pages.
    const bool breaks = !m_empty && m_y + height > m_bottom;
    if (breaks) {
        ++m_page;
        m_y = m_top;
    }
    at = m_y;
    m_y += height;
    m_empty = false;
    return breaks;
}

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
    m_painter->save();
    const double headerHeight = m_header(*m_painter, kMargin);
    m_painter->restore();
    // The header is measured once here. With a header of 60 and a footer of 24, bands go from 90
    // down to 842 − 30 − 24 = 788.
    m_flow = PageFlow(kMargin + headerHeight, kHeight - kMargin - m_footerHeight);
    return true;
}

void ReportPages::detail(double height, const std::function<void(QPainter&, double top)>& draw) {
    if (!m_painter) return;
    double top = 0;
    if (m_flow.place(height, top)) {
        // The page being left is one less than the page place has moved to. Its footer gets the
        // count from setPageCount, or 0 when no count was set.
        finishPage(m_flow.page() - 1);
        m_device.newPage();
        drawHeader();
    }
    draw(*m_painter, top);
}

void ReportPages::end() {
    if (!m_painter) return;
    // The last page gets its footer here, even when no detail was placed on it.
    finishPage(m_flow.page());
    m_painter->end();
    delete m_painter;
    m_painter = nullptr;
}

void ReportPages::drawHeader() {
    m_painter->save();
    m_header(*m_painter, kMargin);
    m_painter->restore();
}

void ReportPages::finishPage(int page) {
    m_painter->save();
    m_footer(*m_painter, kHeight - kMargin - m_footerHeight, page, m_pages);
    m_painter->restore();
}

} // namespace reports
