#pragma once

#include <QString>
#include <vector>

class QFontMetrics;
class QWidget;
class QTableWidget;
class QTableWidgetItem;

namespace coreui {

// A column of a record list: its heading and the picture its values are shown
// through, which gives the column its width in characters and its alignment
// (numbers to the right).
struct ListColumn {
    QString heading;
    QString picture;
    bool marked = false; // rows show an icon before the value
};

// Pixels that show a value of `column` whole, and its heading, in `metrics`;
// `iconRoom` more for a marked column.
int columnWidth(const QFontMetrics& metrics, const ListColumn& column, int iconRoom);

// Gives `list` the headings of `columns` and each column the width its picture
// needs, or the width the user left it at when the window `procedure` last closed.
// Number headings sit to the right over their values; the user may widen any column.
void setUpColumns(QTableWidget* list, const std::vector<ListColumn>& columns,
                  const QString& procedure);
// Remembers the column widths of `list` with the window state of `procedure`.
void storeColumnWidths(const QTableWidget* list, const QString& procedure);

// A cell of `column` showing `text`, aligned as the column's values are.
QTableWidgetItem* listCell(const QString& text, const ListColumn& column);

// The width `list` needs to show every column, scroll bar and frame included.
int listWidth(const QTableWidget* list);
// A width for `window` that shows every column of its `list` and the rest of its
// contents, within the screen.
int fittingWidth(const QWidget* window, const QTableWidget* list);

} // namespace coreui
