/*
 * Asks the user to pick one part of a price file, listing a page of parts from its own
 * CatalogueBrowser in code or description order. The browser holds the page, the order and the
 * highlighted row. showPage redraws the table from it after every move, order change, search or
 * edit. Keys on the table reach eventFilter, where Return or Enter selects and other keys move the
 * browser through moveByKey. select stores the code that chosenCode returns, and done saves the
 * geometry and column widths however the dialog ends.
 */
#include "catalogue/ui/select_cat_file.h"

#include "catalogue/catalogue_browser.h"
#include "catalogue/ui/catalogue_keys.h"
#include "catalogue/ui/part_form.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace coreui {
namespace {
const QString kProcedure = QStringLiteral("SelectCAT_File");
// The browser is built with this row count. The table's own scroll bar is off because moving
// through the file goes through the browser, not by scrolling the table.
constexpr int kRows = 15;
const char* const kMoney = "@n10.2";
const std::vector<ListColumn> kColumns = {
    {"Code", "@s20"}, {"Desc", "@s35"}, {"Sell", kMoney}, {"List", kMoney}, {"Cost", kMoney}};
} // namespace

SelectCAT_File::SelectCAT_File(const QString& path, QWidget* parent)
    : QDialog(parent),
      m_browser(std::make_unique<core::CatalogueBrowser>(path.toStdString(), kRows)),
      m_tabs(new QTabBar), m_list(new QTableWidget(0, 5)), m_search(new QLineEdit), m_path(path) {
    setObjectName(kProcedure);
    setWindowTitle("Browse the Price File");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_search->setMaxLength(20);
    top->addWidget(new QLabel("Search"));
    top->addWidget(m_search);
    layout->addLayout(top);
    m_tabs->addTab("Code Order");
    m_tabs->addTab("Description Order");
    layout->addWidget(m_tabs);
    setUpRecordList(m_list);
    setUpColumns(m_list, kColumns, kProcedure);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    for (const auto& [text, action] :
         std::initializer_list<std::pair<QString, std::function<void()>>>{
             {"&Select", [this] { select(); }},
             {"&Insert", [this] { editPart(core::FormRequest::Insert); }},
             {"&Change", [this] { editPart(core::FormRequest::Change); }},
             {"&Delete", [this] { editPart(core::FormRequest::Delete); }},
             {"Close", [this] { reject(); }},
             {"Help", [this] { ProcedureRegistry::instance().run("Help", this, "catalogue"); }}}) {
        auto* button = new QPushButton(text);
        // For example, "&Select" becomes "select".
        button->setObjectName(QString(text).remove('&').toLower());
        // With auto-default off, no button becomes the dialog's default and takes Return.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // Tab 0 is code order and tab 1 is description order.
        m_browser->setOrder(index == 0 ? core::SortOrder::Code : core::SortOrder::Description);
        showPage();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_browser->searchDescription(m_search->text().toStdString());
        // Switching tabs emits currentChanged only when tab 1 was not already current, which sets
        // the order and redraws again.
        m_tabs->setCurrentIndex(1);
        showPage();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { select(); });
    connect(m_list, &QTableWidget::cellClicked, this,
            [this](int row) { m_browser->setHighlighted(row); });
    resize(fittingWidth(this, m_list), 460);
    // A stored geometry, when there is one, overrides the fitted size.
    WindowGeometry::restore(this, kProcedure);
    m_browser->first();
    showPage();
}

SelectCAT_File::~SelectCAT_File() = default;

void SelectCAT_File::showPage() {
    const auto& rows = m_browser->rows();
    m_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const core::CatalogueRow& row = rows[static_cast<std::size_t>(r)];
        const QString cells[] = {
            QString::fromStdString(row.part.CODE), QString::fromStdString(row.part.DESC),
            pictureText(m_browser->shownSell(row, 0), kMoney), pictureText(row.part.LIST, kMoney),
            pictureText(row.prices.COST_EX, kMoney)};
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            m_list->setItem(r, static_cast<int>(c), listCell(cells[c], kColumns[c]));
    }
    // A negative index means no row is highlighted; otherwise the table selection follows the
    // browser.
    if (m_browser->highlighted() >= 0) m_list->selectRow(m_browser->highlighted());
}

void SelectCAT_File::editPart(core::FormRequest request) {
    // After the form closes, the page is redrawn.
    editBrowsedPart(*m_browser, m_path, request, this);
    showPage();
}

// With no current row the dialog stays open and the chosen code stays empty.
void SelectCAT_File::select() {
    if (const core::CatalogueRow* row = m_browser->current()) {
        m_chosen = QString::fromStdString(row->part.CODE);
        accept();
    }
}

bool SelectCAT_File::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        select();
        return true;
    }
    // Keys that moveByKey does not handle return false, so the table processes them itself.
    if (!moveByKey(*m_browser, key)) return false;
    showPage();
    return true;
}

// Accept, reject and close all pass through here, so the geometry and column widths are stored in
// every case.
void SelectCAT_File::done(int result) {
    WindowGeometry::store(this, kProcedure);
    storeColumnWidths(m_list, kProcedure);
    QDialog::done(result);
}

} // namespace coreui
