/*
 * Sizes the columns of record lists from their display pictures and headings, and keeps the user's
 * widths between sessions in the window-state file under the procedure's name and a fixed list
 * name. setUpColumns computes built-in widths and hands them to the stored-format lookup. It falls
 * back to them when no widths for this many columns come back. storeColumnWidths writes the
 * current widths back. listWidth and fittingWidth turn those widths into a window width.
 */
#include "forms/ui/list_columns.h"

#include "forms/window_state.h"
#include "pricefile/app_paths.h"
#include "runtime/picture.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

namespace coreui {
namespace {

const std::string kListName = "?Browse:1";
// Room beside the text inside a cell, and beside a heading for the header's own margins.
constexpr int kCellPadding = 12;
constexpr int kHeadingPadding = 16;

Qt::Alignment alignment(const ListColumn& column) {
    return runtime::isNumberPicture(column.picture.toStdString())
               ? Qt::AlignRight | Qt::AlignVCenter
               : Qt::AlignLeft | Qt::AlignVCenter;
}

// Codes and names are mostly capitals: a character is taken as wide as an average
// capital; numbers are digits, which all have one width.
int characterWidth(const QFontMetrics& metrics, bool number) {
    if (number) return metrics.horizontalAdvance(QLatin1Char('9'));
    const int capitals = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // Average capital width rounded up: an alphabet measuring 200 pixels gives (200 + 25) / 26 =
    // 8.
    return (capitals + 25) / 26;
}

std::vector<int> widthsOf(const QTableWidget* list) {
    std::vector<int> widths;
    for (int c = 0; c < list->columnCount(); ++c)
        widths.push_back(list->columnWidth(c));
    return widths;
}

} // namespace

int columnWidth(const QFontMetrics& metrics, const ListColumn& column, int iconRoom) {
    const std::string picture = column.picture.toStdString();
    // Picture width times character width plus padding, but never below the heading: a
    // 10-character text picture at 8 pixels gives 80 + 12 = 92 unless the heading plus 16 is
    // wider; a marked column also adds iconRoom.
    const int values = runtime::pictureWidth(picture) *
                           characterWidth(metrics, runtime::isNumberPicture(picture)) +
                       kCellPadding + (column.marked ? iconRoom : 0);
    return std::max(values, metrics.horizontalAdvance(column.heading) + kHeadingPadding);
}

void setUpColumns(QTableWidget* list, const std::vector<ListColumn>& columns,
                  const QString& procedure) {
    list->setColumnCount(static_cast<int>(columns.size()));
    QHeaderView* header = list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setMinimumSectionSize(8);
    // The list's own icon size when it is set, otherwise the style's small icon size, plus 4
    // pixels of gap.
    const int iconRoom = list->iconSize().isValid()
                             ? list->iconSize().width() + 4
                             : list->style()->pixelMetric(QStyle::PM_SmallIconSize) + 4;
    std::vector<int> builtIn;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        auto* heading = new QTableWidgetItem(columns[c].heading);
        heading->setTextAlignment(alignment(columns[c]));
        list->setHorizontalHeaderItem(static_cast<int>(c), heading);
        builtIn.push_back(columnWidth(list->fontMetrics(), columns[c], iconRoom));
    }
    const std::string format =
        core::chooseListFormat(core::appPaths().windowStateIni, procedure.toStdString(), kListName,
                               core::columnWidthsFormat(builtIn));
    // When columnWidthsFrom yields no widths for columns.size() columns, the computed built-in
    // widths are used.
    const std::vector<int> widths =
        core::columnWidthsFrom(format, columns.size()).value_or(builtIn);
    for (std::size_t c = 0; c < widths.size(); ++c)
        list->setColumnWidth(static_cast<int>(c), widths[c]);
}

void storeColumnWidths(const QTableWidget* list, const QString& procedure) {
    core::storeListFormat(core::appPaths().windowStateIni, procedure.toStdString(), kListName,
                          core::columnWidthsFormat(widthsOf(list)));
}

QTableWidgetItem* listCell(const QString& text, const ListColumn& column) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment(column));
    return item;
}

int listWidth(const QTableWidget* list) {
    // Frame on both sides and the vertical scroll bar's hinted width, counted whether or not the
    // bar is showing, plus every column.
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (const int column : widthsOf(list))
        width += column;
    return width;
}

int fittingWidth(const QWidget* window, const QTableWidget* list) {
    const QMargins margins = window->layout() ? window->layout()->contentsMargins() : QMargins();
    // The list's width plus layout margins is capped at the screen's available width, but the
    // window's own size hint still wins when it is wider.
    return std::max(window->sizeHint().width(),
                    std::min(listWidth(list) + margins.left() + margins.right(),
                             window->screen()->availableGeometry().width()));
}

} // namespace coreui
