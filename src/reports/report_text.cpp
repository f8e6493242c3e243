/*
 * Measures, wraps and draws report text for a QPainter on a printer or preview device, and lays
 * out table columns. wrappedLines is the core: textHeight, drawText and joinedLines all go through
 * it, so what is measured is exactly what is drawn. A table is built in three steps: layColumns
 * sizes a header row from ColumnSpecs, fill copies that row with one line's texts, and rowHeight
 * or drawRow handle it, with the tallest cell setting the row's height. Every measure uses the
 * painter's current font, so useFont must be called before measuring text that will be drawn in
 * that font.
 */
#include "reports/report_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace reports {

QFont reportFont(const QPaintDevice& device, double points, bool bold) {
    QFont font("DejaVu Sans Condensed");
    // The painter already scales points to the device; the font must not scale twice.
    font.setPointSizeF(points * 72.0 / device.logicalDpiY());
    font.setBold(bold);
    return font;
}

void useFont(QPainter& painter, double points, bool bold) {
    painter.setFont(reportFont(*painter.device(), points, bold));
}

double textWidth(const QPainter& painter, const QString& text) {
    return QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
}

QStringList wrappedLines(const QPainter& painter, const QString& text, double width) {
    // Each hard line break is wrapped on its own, and a blank line between breaks comes back as
    // one empty line.
    if (text.contains('\n')) {
        QStringList lines;
        for (const QString& line : text.split('\n'))
            lines << wrappedLines(painter, line, width);
        return lines;
    }
    // Most values fit: only those that do not are laid out.
    if (textWidth(painter, text) <= width) return {text};
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Lines that held only spaces are dropped. When none are left, one empty line is returned, so
    // callers always count at least one line.
    lines.removeAll(QString());
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

double textHeight(const QPainter& painter, const QString& text, double width) {
    const double line = QFontMetricsF(painter.font(), painter.device()).height();
    return line * static_cast<double>(wrappedLines(painter, text, width).size());
}

double drawText(QPainter& painter, double x, double top, double width, const QString& text,
                bool right) {
    const double height = QFontMetricsF(painter.font(), painter.device()).height();
    double y = top;
    for (const QString& line : wrappedLines(painter, text, width)) {
        painter.drawText(QRectF(x, y, width, height),
                         (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, line);
        y += height;
    }
    return y - top;
}

QStringList joinedLines(const QPainter& painter, const QStringList& parts,
                        const QString& separator, double width) {
    QStringList lines;
    for (const QString& part : parts) {
        if (part.trimmed().isEmpty()) continue;
        // A part joins the last line when it fits there with its separator. Otherwise it starts
        // new lines, and its own last line can still take the next part.
        if (!lines.isEmpty() && textWidth(painter, lines.back() + separator + part) <= width)
            lines.back() += separator + part;
        else
            lines << wrappedLines(painter, part, width);
    }
    return lines;
}

double rowHeight(const QPainter& painter, const Row& row) {
    double height = 0;
    for (const Cell& cell : row)
        height = std::max(height, textHeight(painter, cell.text, cell.width));
    return height;
}

double drawRow(QPainter& painter, double top, const Row& row) {
    double height = 0;
    for (const Cell& cell : row)
        height = std::max(height, drawText(painter, cell.x, top, cell.width, cell.text, cell.right));
    return height;
}

Row layColumns(const QPainter& painter, double left, double right,
               const std::vector<ColumnSpec>& columns, double gap) {
    Row row;
    double fixed = 0;
    for (const ColumnSpec& column : columns) {
        // A fill column and a column with no widest value get width 0 here. Only the fill column
        // still reserves a gap.
        const double width = column.fills || column.widest.isEmpty()
                                 ? 0
                                 : std::max(textWidth(painter, column.heading),
                                            textWidth(painter, column.widest));
        row.push_back({0, width, column.heading, column.right});
        if (width > 0 || column.fills) fixed += width + gap;
    }
    // The last gap is added back because no gap follows the last column. Example: 500 wide,
    // columns of 100 and 50 and then one fill, gap 8: fixed = 108 + 58 + 8 = 174, rest = 334, x
    // runs 0, 108, 166, and the fill column ends at 500.
    const double rest = std::max(0.0, right - left - fixed + gap);
    double x = left;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (columns[i].fills) row[i].width = rest;
        row[i].x = x;
        // A zero-width column keeps the current x and adds no gap, so it takes no room.
        if (row[i].width > 0) x += row[i].width + gap;
    }
    return row;
}

Row fill(Row columns, const std::vector<QString>& texts) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i].text = i < texts.size() ? texts[i] : QString();
    return columns;
}

Cell span(const Cell& from, const Cell& to, const QString& text) {
    // The spanning cell is always left-aligned, whatever the alignment of the two cells.
    return {from.x, to.x + to.width - from.x, text, false};
}

} // namespace reports
