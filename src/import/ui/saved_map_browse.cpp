/*
 * Lists saved import maps and saved flat layouts in one templated browse, showing only the records
 * whose FILENAME equals a given name. BrowseKind holds what differs between the two: the table,
 * its layout, the columns, how a record becomes cells and which field holds the description.
 * SavedBrowse reads the matching records into the list and remembers each row's table position, so
 * Select, Change and Delete first re-read the record of the current row. runBrowse shows it
 * modally and returns the chosen SYSID, or 0. The question and the message used while saving are
 * built here as well.
 */
#include "import/ui/saved_map_browse.h"

#include "forms/ui/form_fields.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/window_geometry.h"
#include "import/engine/import_map_tables.h"
#include "import/ui/text_prompt.h"
#include "pricefile/open_table.h"
#include "pricefile/record_rules.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "runtime/text_encoding.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace importui {
namespace {

// The width the filter is cut to, matching how stored names are cut.
constexpr std::size_t kNameWidth = 20;

// What differs between the two browses.
template <class Header> struct BrowseKind {
    QString procedure, title;
    const char* table;
    // Returns the record layout. It is called when m_table is constructed.
    const store::Layout<Header>& (*layout)();
    std::vector<coreui::ListColumn> columns;
    std::function<QStringList(const Header&)> cells;
    QString changeTitle;
    // A member pointer to the text field that "&Change" edits in place.
    std::string Header::*description;
};

template <class Header> class SavedBrowse : public QDialog {
public:
    SavedBrowse(BrowseKind<Header> kind, QString filter, QWidget* parent)
        : QDialog(parent), m_kind(std::move(kind)),
          // Stored names are cut to the width of FILENAME; compare the same characters.
          m_filter(QString::fromStdString(runtime::fitText(filter.toStdString(), kNameWidth))),
          m_table(m_context, core::systemTableName(m_kind.table), m_kind.layout()) {
        setObjectName(m_kind.procedure);
        setWindowTitle(m_kind.title);
        auto* layout = new QVBoxLayout(this);
        m_list = new QTableWidget;
        m_list->setObjectName("list");
        coreui::setUpRecordList(m_list);
        coreui::setUpColumns(m_list, m_kind.columns, m_kind.procedure);
        layout->addWidget(m_list);
        auto* buttons = new QHBoxLayout;
        addButton(buttons, "&Select", "select", [this] { select(); });
        addButton(buttons, "&Change", "change", [this] { change(); });
        addButton(buttons, "&Delete", "delete", [this] { remove(); });
        addButton(buttons, "C&lose", "close", [this] { reject(); });
        layout->addLayout(buttons);
        // Double-click does the same as "&Select".
        connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { select(); });
        // A width that fits the columns; restored geometry replaces it when there is any.
        resize(coreui::fittingWidth(this, m_list), 360);
        coreui::WindowGeometry::restore(this, m_kind.procedure);
        reload();
    }
    ~SavedBrowse() override {
        coreui::WindowGeometry::store(this, m_kind.procedure);
        coreui::storeColumnWidths(m_list, m_kind.procedure);
    }

    int chosen() const { return m_chosen; }

private:
    void addButton(QHBoxLayout* row, const QString& text, const QString& name,
                   std::function<void()> action) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
    }

    void reload() {
        // The list, the positions and the record buffer are cleared together, so that list rows
        // and m_positions stay index-aligned.
        m_list->setRowCount(0);
        m_positions.clear();
        m_table.clear();
        m_table.record.FILENAME = m_filter.toStdString();
        // The key on FILENAME is set with the record holding the filter, and next walks forward
        // from there. The loop stops at the first record with another name, so only exact matches
        // are listed.
        m_table.setKeyAt(m_table.key("K_FILENAME"));
        while (m_table.next() && m_table.record.FILENAME == m_filter.toStdString()) {
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            const QStringList cells = m_kind.cells(m_table.record);
            for (int c = 0; c < cells.size(); ++c)
                m_list->setItem(
                    row, c,
                    coreui::listCell(cells[c], m_kind.columns[static_cast<std::size_t>(c)]));
            // m_positions[i] belongs to list row i; current() relies on this.
            m_positions.push_back(m_table.position());
        }
        // Selecting the first row lets "&Select" work without a click.
        if (m_list->rowCount() > 0) m_list->selectRow(0);
    }

    bool current() {
        const int row = m_list->currentRow();
        // Re-reads the record at the row's stored position into m_table.record. It is false when
        // no row is selected or the re-read fails, and every action then does nothing.
        return row >= 0 && row < static_cast<int>(m_positions.size()) &&
               m_table.reget(m_positions[static_cast<std::size_t>(row)]).ok();
    }

    void select() {
        if (!current()) return;
        // The SYSID of the record that current() has just re-read.
        m_chosen = m_table.record.SYSID;
        accept();
    }

    void change() {
        if (!current()) return;
        m_table.watch();
        const auto text = askText({"UpdLayt", m_kind.changeTitle, {}, "Description:", 1000},
                                  QString::fromStdString(m_table.record.*m_kind.description), this);
        // A cancelled prompt leaves the record as it was.
        if (!text) return;
        m_table.record.*m_kind.description = text->toStdString();
        core::updateRecord(m_table, false);
        // Reloading shows the new description and takes fresh positions.
        reload();
    }

    void remove() {
        if (!current()) return;
        // Deletes only when the user answers Ok to the standard message.
        if (core::standardMessage(32) != runtime::Ok) return;
        core::deleteRecord(m_context, m_table);
        reload();
    }

    BrowseKind<Header> m_kind;
    QString m_filter;
    core::TableContext m_context;
    core::OpenedTable<Header> m_table;
    QTableWidget* m_list;
    std::vector<store::Position> m_positions;
    int m_chosen = 0;
};

template <class Header>
int runBrowse(BrowseKind<Header> kind, const QString& filter, QWidget* parent) {
    // exec blocks until the window closes. chosen() stays 0 unless "&Select" accepted a row.
    SavedBrowse<Header> browse(std::move(kind), filter, parent);
    browse.exec();
    return browse.chosen();
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

int selectImportMap(const QString& priceFileName, QWidget* parent) {
    using import::ImplRecord;
    // The columns are given in the same order as the cells the lambda returns, because reload
    // pairs each cell with the column of the same index.
    return runBrowse<ImplRecord>(
        {"GetImpLayt",
         "Saved Import Map Structures",
         "ImpLayT",
         import::implLayout,
         {{"Destination File", "@s20"},
          {"ID#", "@n6"},
          {"Source File", "@s30"},
          {"Type", "@s10"},
          {"Description", "@s40"}},
         [](const ImplRecord& map) {
             return QStringList{text(map.FILENAME), QString::number(map.SYSID),
                                text(map.SOURCEFILE), text(map.TYPE), text(map.Description)};
         },
         "Update Layout",
         &ImplRecord::Description},
        priceFileName, parent);
}

int selectFlatLayout(const QString& tableName, QWidget* parent) {
    using import::Flat1Record;
    return runBrowse<Flat1Record>(
        {"GetFlatLayt",
         "Saved Flat ASCII Positions",
         "FlatLayT",
         import::flat1Layout,
         {{"Filename", "@s20"}, {"ID #", "@n5"}, {"Source File", "@s65"}, {"Description", "@s40"}},
         [](const Flat1Record& layout) {
             return QStringList{text(layout.FILENAME), QString::number(layout.SYSID),
                                text(layout.SOURCEFILE), text(layout.DESCRIPTION)};
         },
         "Update the Layout",
         &Flat1Record::DESCRIPTION},
        tableName, parent);
}

auto numberingRetry(const std::string& table, const std::string& what) -> import::RetryQuestion {
    // table and what are captured by value, so the question can be asked after this call has
    // returned. It is true only when the user answers Yes, which is also the default button.
    return [table, what] {
        return runtime::showMessage({table, "Unable to number the saved " + what + ". Try again?",
                                     runtime::Yes | runtime::No, runtime::Yes,
                                     runtime::Icon::Question}) == runtime::Yes;
    };
}

void reportSaveFailure(const std::string& table, const store::Status& status) {
    // Titled with the table name; the text is the status text after "Error: ".
    runtime::showMessage({table, "Error: " + status.text, runtime::Ok});
}

} // namespace importui
