#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QPaintDevice;
class QPainter;

namespace reports {

// The report font at `points` for `device` (sizes are given in the report's points,
// whatever the device's resolution): a condensed face, so that the widest values of
// the document tables fit their columns.
QFont reportFont(const QPaintDevice& device, double points = 9, bool bold = false);
// Sets that font on the painter.
void useFont(QPainter& painter, double points = 9, bool bold = false);

// `text` broken into lines no wider than `width` in the painter's font: at its line
// breaks, at word boundaries, and within a word only where the word alone is wider.
// Never empty.
QStringList wrappedLines(const QPainter& painter, const QString& text, double width);
// The height of `text` wrapped to `width` in the painter's font.
double textHeight(const QPainter& painter, const QString& text, double width);
// How wide `text` is in the painter's font.
double textWidth(const QPainter& painter, const QString& text);
// `text` wrapped in a box `width` wide at (x, top), right-aligned when `right`.
// Returns the height it took: every character is printed.
double drawText(QPainter& painter, double x, double top, double width, const QString& text,
                bool right = false);

// One cell of a table row: text wrapped within its column.
struct Cell {
    double x = 0, width = 0;
    QString text;
    bool right = false;
};
using Row = std::vector<Cell>;

// `parts` joined by `separator` into as few lines of `width` as they go: a part is
// broken only when it is wider than a line by itself.
QStringList joinedLines(const QPainter& painter, const QStringList& parts,
                        const QString& separator, double width);

// The height of the row's tallest cell in the painter's font.
double rowHeight(const QPainter& painter, const Row& row);
// Draws every cell from `top`; returns the row's height.
double drawRow(QPainter& painter, double top, const Row& row);

// A column of a table: its heading and the widest value it can hold, which sizes it;
// or, when it `fills`, the room the others leave. A column of neither holds nothing
// and takes no room.
struct ColumnSpec {
    QString heading, widest;
    bool right = false, fills = false;
};
// The columns side by side from `left` to `right`, `gap` apart, sized in the
// painter's font; each cell holds the column's heading.
Row layColumns(const QPainter& painter, double left, double right,
               const std::vector<ColumnSpec>& columns, double gap = 8);
// `columns` holding `texts` (one per column).
Row fill(Row columns, const std::vector<QString>& texts);
// One cell from the left of `from` to the right of `to`.
Cell span(const Cell& from, const Cell& to, const QString& text);

} // namespace reports
