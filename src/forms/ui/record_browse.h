#pragma once

#include "forms/record_form.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/price_file.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace coreui {

// One column of a browse: `picture` gives its width and alignment (see ListColumn);
// `icon`, when set, marks rows in it.
template <class T> struct BrowseColumn {
    QString heading;
    std::function<QString(const T&)> text;
    QString picture;
    std::function<QIcon(const T&)> icon = {};
};

// A column showing the text field `field` of the record.
template <class T>
BrowseColumn<T> textColumn(const QString& heading, std::string T::*field, const char* picture) {
    return {heading, [field](const T& record) { return QString::fromStdString(record.*field); },
            picture};
}

// What one browse shows and does, on a table someone else opened.
template <class T> struct BrowseSetup {
    QString procedure; // window-state section and object name
    QString title;
    QString tab; // caption above the list ("Code Order"); empty for none
    const char* key;
    std::vector<BrowseColumn<T>> columns;
    // Runs the form for insert or change on the table's current record; true when saved.
    std::function<bool(core::FormRequest, QWidget*)> form;
    // Whether the request may go on for the highlighted record (a refusal says why itself).
    std::function<bool(const T&, core::FormRequest)> allowed = {};
    // Which records the list shows (all when not set).
    std::function<bool(const T&)> shown = {};
    // A "Search" locator that positions the list on the column of the tab's order.
    bool locator = false;
    // Tabs that show the same rows in other key orders: caption and key; the first
    // tab is `tab` in the order of `key`.
    std::vector<std::pair<QString, const char*>> moreOrders = {};
    // The column each tab is ordered by, first tab first: where the locator searches
    // (the first column for a tab not listed).
    std::vector<int> orderColumns = {};
};

// A browse of one table in key order, with Insert, Change, Delete and Close;
// Insert and Delete keys act as the buttons, a double click changes. After a
// form closes the list is re-read and the record highlighted.
template <class T> class RecordBrowse : public QDialog {
public:
    RecordBrowse(core::TableContext& context, core::OpenedTable<T>& table, BrowseSetup<T> setup,
                 QWidget* parent)
        : QDialog(parent), m_setup(std::move(setup)), m_context(context), m_table(table),
          m_order(m_setup.key) {
        setObjectName(m_setup.procedure);
        setWindowTitle(m_setup.title);
        auto* layout = new QVBoxLayout(this);
        if (m_setup.locator) layout->addLayout(makeLocator());
        if (!m_setup.moreOrders.empty()) {
            layout->addWidget(makeTabs());
        } else if (!m_setup.tab.isEmpty()) {
            layout->addWidget(new QLabel(m_setup.tab));
        }
        m_list = new QTableWidget(0, static_cast<int>(m_setup.columns.size()));
        m_list->setObjectName("list");
        setUpRecordList(m_list);
        for (const auto& column : m_setup.columns)
            m_looks.push_back({column.heading, column.picture, bool(column.icon)});
        setUpColumns(m_list, m_looks, m_setup.procedure);
        m_list->installEventFilter(this);
        layout->addWidget(m_list);
        layout->addLayout(makeButtons());
        QObject::connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
            if (m_selecting)
                select();
            else
                act(core::FormRequest::Change);
        });
        resize(fittingWidth(this, m_list), 380);
        WindowGeometry::restore(this, m_setup.procedure);
        reload(0);
    }
    ~RecordBrowse() override {
        WindowGeometry::store(this, m_setup.procedure);
        storeColumnWidths(m_list, m_setup.procedure);
    }

    // Opens the form for `request` on the highlighted record, then re-reads the
    // list and highlights the record the form left.
    void act(core::FormRequest request) {
        if (request != core::FormRequest::Insert) {
            if (!highlighted()) return reload(0);
            if (m_setup.allowed && !m_setup.allowed(m_table.record, request)) return;
        }
        store::Position keep = request == core::FormRequest::Insert ? 0 : m_table.position();
        if (request == core::FormRequest::Delete)
            core::RecordForm<T>(m_context, m_table, request).remove(shownAs(m_table.record));
        else if (m_setup.form(request, this))
            keep = m_table.position();
        reload(keep);
    }

    // The record as the list shows it: its first columns with their headings.
    std::string shownAs(const T& record) const {
        constexpr std::size_t kNamingColumns = 3;
        QStringList parts;
        for (const auto& column : m_setup.columns) {
            const QString text = column.text(record).trimmed();
            if (!column.heading.trimmed().isEmpty() && !text.isEmpty())
                parts << column.heading.trimmed() + " " + text;
            if (static_cast<std::size_t>(parts.size()) == kNamingColumns) break;
        }
        return parts.join(", ").toStdString();
    }

    // Makes the highlighted record the table's current one; false when there is none.
    bool highlighted() {
        const int row = m_list->currentRow();
        if (row < 0 || row >= static_cast<int>(m_positions.size())) return false;
        return m_table.reget(m_positions[static_cast<std::size_t>(row)]).ok();
    }

    // Select mode, the browse as a lookup: "&Select" (and a double click) closes it
    // with the highlighted record as the table's current one.
    void enableSelect() {
        m_selecting = true;
        auto* button = addButton("&Select", "select", [this] { select(); });
        m_buttons->removeWidget(button);
        m_buttons->insertWidget(0, button);
        button->setDefault(true);
    }
    bool selected() const { return m_selected; }
    // Runs the browse, in select mode when `selecting`, its highlight first on `at` when
    // given: the record chosen, or none when it was closed without one.
    std::optional<T> runFrom(bool selecting, const QString& at) {
        if (selecting) enableSelect();
        if (!at.isEmpty()) locate(at);
        exec();
        if (!m_selected) return std::nullopt;
        return m_table.record;
    }

    // Highlights the first row whose column of the tab's order is not below `text`
    // (case-blind).
    void locate(const QString& text) {
        const int column = m_tab < m_setup.orderColumns.size() ? m_setup.orderColumns[m_tab] : 0;
        for (int row = 0; row < m_list->rowCount(); ++row) {
            if (m_list->item(row, column)->text().compare(text, Qt::CaseInsensitive) >= 0) {
                m_list->selectRow(row);
                m_list->scrollToItem(m_list->item(row, column));
                return;
            }
        }
    }

    // A key of the list that runs `action` (Space tags in the order list, say).
    void addKey(int key, std::function<void()> action) { m_keys[key] = std::move(action); }
    // Moves the highlight one row down, when there is one.
    void moveDown() {
        if (m_list->currentRow() + 1 < m_list->rowCount())
            m_list->selectRow(m_list->currentRow() + 1);
    }

    // A button placed before Close, acting on the browse.
    QPushButton* addButton(const QString& text, const QString& name, std::function<void()> action) {
        auto* button = dialogButton(text, name);
        QObject::connect(button, &QPushButton::clicked, this, std::move(action));
        m_buttons->insertWidget(m_buttons->count() - 1, button);
        return button;
    }

    // Re-reads the list, highlighting the record at `highlight` (the first when absent).
    void reload(store::Position highlight) {
        m_positions.clear();
        m_list->setRowCount(0);
        m_table.setKey(m_table.key(m_order));
        int selected = 0;
        while (m_table.next()) {
            if (m_setup.shown && !m_setup.shown(m_table.record)) continue;
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            for (std::size_t c = 0; c < m_setup.columns.size(); ++c)
                m_list->setItem(row, static_cast<int>(c), cell(c));
            m_positions.push_back(m_table.position());
            if (m_table.position() == highlight) selected = row;
        }
        if (m_list->rowCount() > 0) m_list->selectRow(selected);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Insert) return act(core::FormRequest::Insert), true;
            if (key == Qt::Key_Delete) return act(core::FormRequest::Delete), true;
            if (const auto action = m_keys.find(key); action != m_keys.end())
                return action->second(), true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void select() {
        if (!highlighted()) return;
        m_selected = true;
        accept();
    }

    QTabBar* makeTabs() {
        auto* tabs = new QTabBar;
        tabs->setObjectName("orders");
        tabs->addTab(m_setup.tab);
        for (const auto& [caption, key] : m_setup.moreOrders)
            tabs->addTab(caption);
        QObject::connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
            m_tab = static_cast<std::size_t>(index);
            m_order = index == 0 ? m_setup.key
                                 : m_setup.moreOrders[static_cast<std::size_t>(index - 1)].second;
            reload(highlighted() ? m_table.position() : 0);
        });
        return tabs;
    }

    QHBoxLayout* makeLocator() {
        auto* row = new QHBoxLayout;
        auto* search = new QLineEdit;
        search->setObjectName("search");
        QObject::connect(search, &QLineEdit::textEdited, this,
                         [this](const QString& text) { locate(text); });
        row->addWidget(new QLabel("Search"));
        row->addWidget(search, 1);
        return row;
    }

    QHBoxLayout* makeButtons() {
        m_buttons = new QHBoxLayout;
        const std::pair<const char*, core::FormRequest> actions[] = {
            {"&Insert", core::FormRequest::Insert},
            {"&Change", core::FormRequest::Change},
            {"&Delete", core::FormRequest::Delete}};
        for (const auto& [text, request] : actions) {
            auto* button = dialogButton(text, QString(text).remove('&').toLower());
            QObject::connect(button, &QPushButton::clicked, this,
                             [this, request = request] { act(request); });
            m_buttons->addWidget(button);
        }
        auto* close = new QPushButton("Close");
        close->setObjectName("close");
        QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
        m_buttons->addWidget(close);
        return m_buttons;
    }

    QTableWidgetItem* cell(std::size_t c) {
        const BrowseColumn<T>& column = m_setup.columns[c];
        auto* item = listCell(column.text(m_table.record), m_looks[c]);
        if (column.icon) item->setIcon(column.icon(m_table.record));
        return item;
    }

    BrowseSetup<T> m_setup;
    std::vector<ListColumn> m_looks; // the columns' headings and pictures
    core::TableContext& m_context;
    core::OpenedTable<T>& m_table;
    QTableWidget* m_list;
    QHBoxLayout* m_buttons = nullptr;
    std::vector<store::Position> m_positions;
    bool m_selecting = false;
    bool m_selected = false;
    std::map<int, std::function<void()>> m_keys;
    const char* m_order; // the key of the tab on view
    std::size_t m_tab = 0;
};

// What one code-table browse of a price file shows and which form it opens.
template <class T> struct BrowseTexts {
    QString procedure;
    QString title;
    QString tab;
    const char* key;
    core::OpenedTable<T>& (*table)(core::PriceFile&);
    // The columns, built when the browse opens (headings may be column names).
    std::function<std::vector<BrowseColumn<T>>(const core::SetRecord&)> columns;
    // Runs the form for insert or change on the file's current record; true when saved.
    std::function<bool(core::TableContext&, core::PriceFile&, core::FormRequest, QWidget*)> form;
};

// The price file a code-table browse works on, opened before the browse itself.
struct BrowsedPriceFile {
    explicit BrowsedPriceFile(const QString& path) : file(context, path.toStdString()) {}
    core::TableContext context;
    core::PriceFile file;
};

// The browse of one code table of the price file at `path`.
template <class T> class CodeTableBrowse : private BrowsedPriceFile, public RecordBrowse<T> {
public:
    CodeTableBrowse(const QString& path, const BrowseTexts<T>& texts, QWidget* parent)
        : BrowsedPriceFile(path), RecordBrowse<T>(context, texts.table(file), setup(texts),
                                                  parent) {}

private:
    BrowseSetup<T> setup(const BrowseTexts<T>& texts) {
        auto form = [this, run = texts.form](core::FormRequest request, QWidget* parent) {
            return run(context, file, request, parent);
        };
        return {texts.procedure,
                texts.title,
                texts.tab,
                texts.key,
                texts.columns(file.SET.record),
                form};
    }
};

} // namespace coreui
