#pragma once

#include "forms/record_form.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/price_file.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>
#include <vector>

namespace coreui {

// One column of a code-table browse.
template <class T> struct BrowseColumn {
    QString heading;
    std::function<QString(const T&)> text;
    bool number = true;
};

// What one code-table browse of a price file shows and which form it opens.
template <class T> struct BrowseTexts {
    QString procedure; // window-state section and object name
    QString title;
    QString tab; // caption above the list ("Code Order"); empty for none
    const char* key;
    core::OpenedTable<T>& (*table)(core::PriceFile&);
    // The columns, built when the browse opens (headings may be column names).
    std::function<std::vector<BrowseColumn<T>>(const core::SetRecord&)> columns;
    // Runs the form for insert or change on the file's current record; true when saved.
    std::function<bool(core::TableContext&, core::PriceFile&, core::FormRequest, QWidget*)> form;
};

// The browse of one code table of a price file, in key order, with Insert, Change,
// Delete and Close; Insert and Delete keys act as the buttons, a double click
// changes. After a form closes the list is re-read and the record highlighted.
template <class T> class RecordBrowse : public QDialog {
public:
    RecordBrowse(const QString& path, BrowseTexts<T> texts, QWidget* parent)
        : QDialog(parent), m_texts(std::move(texts)), m_file(m_context, path.toStdString()),
          m_table(m_texts.table(m_file)), m_columns(m_texts.columns(m_file.SET.record)) {
        setObjectName(m_texts.procedure);
        setWindowTitle(m_texts.title);
        auto* layout = new QVBoxLayout(this);
        if (!m_texts.tab.isEmpty()) layout->addWidget(new QLabel(m_texts.tab));
        m_list = new QTableWidget(0, static_cast<int>(m_columns.size()));
        m_list->setObjectName("list");
        QStringList headings;
        for (const auto& column : m_columns)
            headings << column.heading;
        m_list->setHorizontalHeaderLabels(headings);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->verticalHeader()->hide();
        m_list->installEventFilter(this);
        layout->addWidget(m_list);
        layout->addLayout(makeButtons());
        QObject::connect(m_list, &QTableWidget::cellDoubleClicked, this,
                         [this] { act(core::FormRequest::Change); });
        resize(140 + 110 * static_cast<int>(m_columns.size()), 380);
        WindowGeometry::restore(this, m_texts.procedure);
        reload(0);
    }
    ~RecordBrowse() override { WindowGeometry::store(this, m_texts.procedure); }

    // Opens the form for `request` on the highlighted record, then re-reads the
    // list and highlights the record the form left.
    void act(core::FormRequest request) {
        const int row = m_list->currentRow();
        if (request != core::FormRequest::Insert) {
            if (row < 0 || row >= static_cast<int>(m_positions.size())) return;
            if (!m_table.reget(m_positions[static_cast<std::size_t>(row)])) return reload(0);
        }
        store::Position keep = request == core::FormRequest::Insert ? 0 : m_table.position();
        if (request == core::FormRequest::Delete)
            core::RecordForm<T>(m_context, m_table, request).remove();
        else if (m_texts.form(m_context, m_file, request, this))
            keep = m_table.position();
        reload(keep);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Insert) return act(core::FormRequest::Insert), true;
            if (key == Qt::Key_Delete) return act(core::FormRequest::Delete), true;
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    QHBoxLayout* makeButtons() {
        auto* buttons = new QHBoxLayout;
        const std::pair<const char*, core::FormRequest> actions[] = {
            {"&Insert", core::FormRequest::Insert},
            {"&Change", core::FormRequest::Change},
            {"&Delete", core::FormRequest::Delete}};
        for (const auto& [text, request] : actions) {
            auto* button = new QPushButton(text);
            button->setObjectName(QString(text).remove('&').toLower());
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, this,
                             [this, request = request] { act(request); });
            buttons->addWidget(button);
        }
        auto* close = new QPushButton("Close");
        close->setObjectName("close");
        QObject::connect(close, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(close);
        return buttons;
    }

    void reload(store::Position highlight) {
        m_positions.clear();
        m_list->setRowCount(0);
        m_table.setKey(m_table.key(m_texts.key));
        int selected = 0;
        while (m_table.next()) {
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                auto* item = new QTableWidgetItem(m_columns[c].text(m_table.record));
                if (m_columns[c].number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_list->setItem(row, static_cast<int>(c), item);
            }
            m_positions.push_back(m_table.position());
            if (m_table.position() == highlight) selected = row;
        }
        if (m_list->rowCount() > 0) m_list->selectRow(selected);
    }

    BrowseTexts<T> m_texts;
    core::TableContext m_context;
    core::PriceFile m_file;
    core::OpenedTable<T>& m_table;
    std::vector<BrowseColumn<T>> m_columns;
    QTableWidget* m_list;
    std::vector<store::Position> m_positions;
};

} // namespace coreui
