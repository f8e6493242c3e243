#pragma once

#include "reports/report_text.h"

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace reports {

// Where detail bands fall on the pages: a band that does not fit below the last one
// starts a new page, unless it is the first band of its page.
class PageFlow {
public:
    PageFlow(double top, double bottom) : m_top(top), m_bottom(bottom), m_y(top) {}
    // Places a band of `height`: true when it starts a new page. Returns where it goes
    // through `at`.
    bool place(double height, double& at);
    int page() const { return m_page; }

private:
    double m_top, m_bottom, m_y;
    int m_page = 1;
    bool m_empty = true;
};

// A banded report on A4 pages, drawn in points from the page's top left corner.
// Detail bands are drawn as they come and a page is finished (its footer drawn)
// as soon as the next band does not fit, so a long report never holds its pages.
// The header is the same on every page.
class ReportPages {
public:
    static constexpr double kWidth = 595;
    static constexpr double kHeight = 842;
    static constexpr double kMargin = 30;
    static constexpr double kRight = kWidth - kMargin;

    // Draws at `top` and returns the height it took.
    using Band = std::function<double(QPainter& painter, double top)>;
    // Draws the footer of page `page` of `pages` at `top` (`pages` 0 while unknown).
    using Footer = std::function<void(QPainter& painter, double top, int page, int pages)>;

    ReportPages(QPagedPaintDevice& device, Band header, Footer footer, double footerHeight);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // Starts the first page; the details are drawn in the painter's font as it is
    // after this (the header and footer keep their fonts to themselves). False when the device cannot be painted on (a PDF file
    // that cannot be written).
    bool begin();
    // The painter, to measure bands with before they are placed.
    QPainter& painter() { return *m_painter; }
    // The flow from here on: place every band still to come in a copy of it to learn
    // how many pages the report will have.
    const PageFlow& flow() const { return m_flow; }
    // What the footers give as the number of pages.
    void setPageCount(int pages) { m_pages = pages; }
    // A detail band of `height`, on a new page when it does not fit on this one.
    void detail(double height, const std::function<void(QPainter&, double top)>& draw);
    // Finishes the last page. A report with no detail still has its one page.
    void end();
    int page() const { return m_flow.page(); }

private:
    void drawHeader();
    void finishPage(int page);

    QPagedPaintDevice& m_device;
    Band m_header;
    Footer m_footer;
    double m_footerHeight;
    QPainter* m_painter = nullptr;
    PageFlow m_flow{0, 0};
    int m_pages = 0;
};

} // namespace reports
