/*
 * Shows a read-only list dialog built from a LinkedListSetup: optional order tabs, an optional
 * search box, a table and a button bar. Window geometry and column widths are restored on open and
 * stored on close. Rows come only from the setup's load callback, which reload calls with the
 * current tab index. The results are kept in m_rows and copied into table cells. Select,
 * double-click and the search locator index m_rows by table row, so they rely on the table and
 * m_rows having the same length, which reload sets up.
 */
#include "linked/ui/linked_list_window.h"

#include "forms/ui/form_fields.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/standard_message.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace linkedui {

LinkedListWindow::LinkedListWindow(LinkedListSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)) {
    setObjectName(m_setup.procedure);
    setWindowTitle(m_setup.title);
    auto* layout = new QVBoxLayout(this);
    if (!m_setup.orders.isEmpty()) {
        m_tabs = new QTabBar;
        m_tabs->setObjectName("orders");
        for (const QString& order : m_setup.orders)
            m_tabs->addTab(order);
        // Each tab has its own load order, so switching tabs reads the rows again.
        connect(m_tabs, &QTabBar::currentChanged, this, [this] { reload(); });
        layout->addWidget(m_tabs);
    }
    if (m_setup.search) {
        auto* row = new QHBoxLayout;
        m_search = new QLineEdit;
        m_search->setObjectName("search");
        m_search->setMaxLength(25);
        connect(m_search, &QLineEdit::textEdited, this,
                [this](const QString& text) { locate(text); });
        row->addWidget(new QLabel("Search"));
        row->addWidget(m_search, 1);
        layout->addLayout(row);
    }
    m_list = new QTableWidget;
    m_list->setObjectName("list");
    coreui::setUpRecordList(m_list);
    coreui::setUpColumns(m_list, m_setup.columns, m_setup.procedure);
    if (m_setup.select)
        connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) {
            // The table's row count was set from m_rows.size() in reload, so a clicked row index
            // is within m_rows.
            m_chosen = m_rows[static_cast<std::size_t>(row)];
            accept();
        });
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons());
    // Width is fitted to the columns and height set to 380 before restore, so any stored geometry
    // overrides both.
    resize(coreui::fittingWidth(this, m_list), 380);
    coreui::WindowGeometry::restore(this, m_setup.procedure);
    // The first read happens here, so the window opens already filled.
    reload();
}

LinkedListWindow::~LinkedListWindow() {
    // Stored in the destructor under the procedure name, so the last size and column widths are
    // what the next window restores.
    coreui::WindowGeometry::store(this, m_setup.procedure);
    coreui::storeColumnWidths(m_list, m_setup.procedure);
}

QWidget* LinkedListWindow::buttons() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto add = [&](const QString& text, const QString& name, auto action) {
        auto* button = coreui::dialogButton(text, name);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
    };
    if (m_setup.select)
        add("&Select", "select", [this] {
            const int row = m_list->currentRow();
            // With no highlighted row (-1), Select does nothing and the dialog stays open.
            if (row < 0) return;
            m_chosen = m_rows[static_cast<std::size_t>(row)];
            accept();
        });
    for (const char* text : {"&Insert", "&Change", "&Delete"})
        add(text, QString(text).remove('&').toLower(), [this] { reload(); });
    add("Close", "close", [this] { reject(); });
    return bar;
}

void LinkedListWindow::reload() {
    // Remembers the highlighted position, taking 0 when nothing is highlighted, so the same
    // position is selected after the rows are read again.
    const int highlighted = std::max(m_list->currentRow(), 0);
    m_rows.clear();
    // Without tabs, order 0 is always loaded.
    const store::Status status = m_setup.load(m_tabs ? m_tabs->currentIndex() : 0, m_rows);
    // Whatever rows the load pushed before failing are still shown, after standard message 35
    // names the error and the file label.
    if (!status)
        core::standardMessage(35, {core::errorItem(status), m_setup.fileLabel.toStdString()});
    m_list->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const QStringList& row = m_rows[static_cast<std::size_t>(r)];
        // Only the shorter of the row and the column count is filled, so a short row leaves blank
        // cells and extra values are dropped.
        for (int c = 0; c < row.size() && c < m_list->columnCount(); ++c) {
            m_list->setItem(r, c,
                            coreui::listCell(row[c], m_setup.columns[static_cast<std::size_t>(c)]));
        }
    }
    // Example: if row 7 was highlighted and the reload returns 5 rows, row 4 is selected.
    if (m_list->rowCount() > 0) m_list->selectRow(std::min(highlighted, m_list->rowCount() - 1));
}

// Highlights the first row whose key column (the tab's order) is not below `text`.
void LinkedListWindow::locate(const QString& text) {
    // The tab index is clamped to the last column; with no tabs, column 0 is searched. The match
    // is case-insensitive and stops at the first row not below the text, so it expects rows sorted
    // on that column. For example, with "ABC", "BOLT", "CAP", typing "b" selects "BOLT". When no
    // row matches, the selection is left unchanged.
    const int column = m_tabs ? std::min(m_tabs->currentIndex(), m_list->columnCount() - 1) : 0;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        if (m_rows[static_cast<std::size_t>(r)][column].compare(text, Qt::CaseInsensitive) >= 0) {
            m_list->selectRow(r);
            m_list->scrollToItem(m_list->item(r, 0));
            return;
        }
    }
}

} // namespace linkedui
