/*
 * A window that searches the given price files as the clerk types. Each keystroke raises a shared
 * generation counter and queues a find on a worker that lives on its own thread, and any answer
 * carrying an older generation is dropped. showRows fills the table, shows the linked-stock column
 * only when some row has linked stock, and writes the status line. Scrolling to the bottom of a
 * full list raises the limit by one page and searches again. Enter, a double-click and the popup
 * menu pass the highlighted part to a catalogue procedure.
 */
#include "finder/ui/find_part.h"

#include "finder/ui/search_worker.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "runtime/picture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <filesystem>

namespace finderui {
using coreui::ListColumn;

namespace {

// Also the key under which the column widths and the window's place are stored.
const QString kProcedure = QStringLiteral("FindPart");
const char* const kMoney = "@n10.2";
const char* const kStock = "@n-10.2";
// The order must match kColumns and cellsOf, since cells are placed by index.
enum Column { PriceFile, Code, Description, Sell1, Cost, Cheapest, OnHand, Bin, Linked, Super };
const std::vector<ListColumn> kColumns = {{"Price File", "@s12"},    {"Code", "@s20"},
                                          {"Description", "@s35"},   {"Sell 1", kMoney},
                                          {"Cost", kMoney},          {"Cheapest", "@s8"},
                                          {"On Hand", kStock},       {"Bin", "@s10"},
                                          {"KORVO On Hand", kStock}, {"Superseded By", "@s20"}};

QString money(double value, const char* picture) {
    return QString::fromStdString(runtime::formatPicture(value, picture));
}

// Show, and any value not listed, map to "show".
QString actionName(PartAction action) {
    switch (action) {
    case PartAction::PartsDetails:
        return "details";
    case PartAction::Tag:
        return "tag";
    case PartAction::QuickOrder:
        return "order";
    case PartAction::Show:
        break;
    }
    return "show";
}

QStringList cellsOf(const finder::FoundPart& part) {
    // The price file column shows the file name without its extension, so "SUPPLIER.TPS" shows as
    // "SUPPLIER".
    return {QString::fromStdString(std::filesystem::path(part.supplier).stem().string()),
            QString::fromStdString(part.code),
            QString::fromStdString(part.desc),
            money(part.sell1, kMoney),
            money(part.cost, kMoney),
            part.cheapest ? "Cheapest" : "",
            money(part.onHand, kStock),
            QString::fromStdString(part.bin),
            part.linkedOnHand ? money(*part.linkedOnHand, kStock) : "",
            QString::fromStdString(part.supersededBy)};
}

} // namespace

FindPart::FindPart(std::vector<std::string> priceFiles, QWidget* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_entry(new QLineEdit), m_list(new QTableWidget),
      m_status(new QLabel), m_thread(new QThread(this)),
      m_generation(std::make_shared<std::atomic<int>>(0)), m_limit(finder::kRowsPerSearch),
      m_files(priceFiles.size()) {
    // Registered so that FoundRows can travel through the queued signal from the worker thread.
    qRegisterMetaType<FoundRows>();
    setObjectName(kProcedure);
    setWindowTitle("Find Part (all price files)");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel("&Find");
    caption->setBuddy(m_entry);
    m_entry->setObjectName("findText");
    m_entry->setPlaceholderText("part code, or words of the description");
    top->addWidget(caption);
    top->addWidget(m_entry, 1);
    layout->addLayout(top);
    m_list->setColumnCount(static_cast<int>(kColumns.size()));
    coreui::setUpRecordList(m_list);
    coreui::setUpColumns(m_list, kColumns, kProcedure);
    // Stays hidden until a result holds linked stock.
    m_list->setColumnHidden(Linked, true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    m_entry->installEventFilter(this);
    layout->addWidget(m_list, 1);
    m_status->setObjectName("findStatus");
    m_status->setText(
        QString("Type a part code or words of its description (%1 price files)").arg(m_files));
    layout->addWidget(m_status);

    // The worker shares the generation counter and is moved to the thread, whose finished signal
    // deletes it, so it is not deleted here.
    m_worker = new SearchWorker(std::move(priceFiles), m_generation);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SearchWorker::found, this,
            [this](int generation, FoundRows rows, const QString& problems) {
                // Answers to a search that a newer one replaced are discarded, so only the rows
                // for the newest text show.
                if (generation != *m_generation) return;
                if (!problems.isEmpty()) m_status->setToolTip(problems);
                showRows(std::move(rows));
            });
    m_thread->start();

    // New text starts again at the first page.
    connect(m_entry, &QLineEdit::textChanged, this, [this] {
        m_limit = finder::kRowsPerSearch;
        search();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { act(PartAction::Show); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &FindPart::showPopup);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FindPart::showMoreWhenAtEnd);
    resize(coreui::fittingWidth(this, m_list), 520);
}

FindPart::~FindPart() {
    // Raising the generation makes any pending answer stale; the thread is then stopped and joined
    // before the members go.
    ++*m_generation; // a search still running stops at its next step
    m_thread->quit();
    m_thread->wait();
}

void FindPart::closeEvent(QCloseEvent* event) {
    coreui::storeColumnWidths(m_list, kProcedure);
    // In the frame its place is that of its sub-window.
    QWidget* window =
        parentWidget() && parentWidget()->inherits("QMdiSubWindow") ? parentWidget() : this;
    coreui::WindowGeometry::store(window, kProcedure);
    event->accept();
}

void FindPart::search() {
    // The generation is raised before the worker is asked, so an earlier answer still on its way
    // no longer matches.
    const int generation = ++*m_generation;
    const QString text = m_entry->text();
    // Blank text clears the list without asking the worker, and the raised generation discards any
    // answer still coming.
    if (text.trimmed().isEmpty()) {
        m_pending = false;
        showRows(std::make_shared<const std::vector<finder::FoundPart>>());
        return;
    }
    m_pending = true;
    m_status->setText("Searching...");
    const int limit = m_limit;
    // Queued onto the worker's thread with copies of the text, limit and generation, so the search
    // runs there and does not block the GUI.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, text, limit, generation] { worker->find(text, limit, generation); },
        Qt::QueuedConnection);
}

void FindPart::showRows(FoundRows rows) {
    m_pending = false;
    const int current = std::max(0, highlightedRow());
    // more is true whenever a non-empty list grows, as after scrolling loads another page; the
    // highlight then stays where it was, otherwise the first row is selected.
    const bool more = m_rows.size() < rows->size() && !m_rows.empty();
    m_rows = *rows;
    m_linkedColumn = false;
    m_list->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        const auto& part = m_rows[static_cast<std::size_t>(row)];
        const QStringList cells = cellsOf(part);
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(
                row, column,
                coreui::listCell(cells[column], kColumns[static_cast<std::size_t>(column)]));
        if (part.cheapest)
            m_list->item(row, Cost)->setToolTip("The cheapest supplier of this part");
        m_linkedColumn = m_linkedColumn || part.linkedOnHand.has_value();
    }
    m_list->setColumnHidden(Linked, !m_linkedColumn);
    if (!m_rows.empty()) m_list->selectRow(more ? current : 0);
    // Counts the distinct price files among the shown rows for the status line.
    const std::size_t prices = [this] {
        std::vector<std::string> files;
        for (const auto& part : m_rows)
            if (std::find(files.begin(), files.end(), part.priceFile) == files.end())
                files.push_back(part.priceFile);
        return files.size();
    }();
    if (m_entry->text().trimmed().isEmpty())
        m_status->setText(
            QString("Type a part code or words of its description (%1 price files)").arg(m_files));
    else if (m_rows.empty())
        m_status->setText("No part found");
    else
        m_status->setText(
            QString("%1 parts from %2 price files%3")
                .arg(m_rows.size())
                .arg(prices)
                .arg(static_cast<int>(m_rows.size()) >= m_limit ? " (scroll down for more)" : ""));
}

void FindPart::showMoreWhenAtEnd(int value) {
    // Loads more only when no search is pending, the bar is at its bottom and the last answer
    // filled the limit. For example, 200 rows at a limit of 200 raise the limit to 400 and search
    // again from the start.
    if (m_pending || value < m_list->verticalScrollBar()->maximum() ||
        static_cast<int>(m_rows.size()) < m_limit)
        return;
    m_limit += finder::kRowsPerSearch;
    search();
}

int FindPart::highlightedRow() const {
    const auto selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.front().row();
}

void FindPart::act(PartAction action) {
    const int row = highlightedRow();
    // Nothing happens when no row is highlighted or the row lies beyond the data.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    const auto& part = m_rows[static_cast<std::size_t>(row)];
    // Passes the part to the catalogue procedure as its price file, record position, action word
    // and code.
    coreui::ProcedureRegistry::instance().runList(
        "ShowCataloguePart", m_frame,
        {QString::fromStdString(part.priceFile), QString::number(part.position), actionName(action),
         QString::fromStdString(part.code)});
}

void FindPart::showPopup(const QPoint& where) {
    const int row = m_list->rowAt(where.y());
    // A click below the last row opens no menu; a click on a row highlights that row first, so the
    // action applies to it.
    if (row < 0) return;
    m_list->selectRow(row);
    QMenu menu(this);
    menu.addAction("&Quick Order", this, [this] { act(PartAction::QuickOrder); });
    menu.addAction("&Parts Details", this, [this] { act(PartAction::PartsDetails); });
    menu.addAction("&Tag", this, [this] { act(PartAction::Tag); });
    menu.exec(m_list->viewport()->mapToGlobal(where));
}

bool FindPart::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    // Enter in either the entry or the list shows the highlighted part.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        act(PartAction::Show);
        return true;
    case Qt::Key_End:
    case Qt::Key_Home:
        // A list of rows: End and Home go to its last and first row, as the catalogue's.
        if (watched == m_list && m_list->rowCount() > 0) {
            const int row = key->key() == Qt::Key_End ? m_list->rowCount() - 1 : 0;
            m_list->selectRow(row);
            m_list->scrollToItem(m_list->item(row, 0));
            return true;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // The arrows move through the list while the clerk types.
        if (watched == m_entry) {
            // Focus moves to the list for the key so that it acts as if pressed there, then
            // returns to the entry so typing carries on.
            m_list->setFocus();
            QCoreApplication::sendEvent(m_list, event);
            m_entry->setFocus();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace finderui
