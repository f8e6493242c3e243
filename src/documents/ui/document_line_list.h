#pragma once

#include "documents/document_tables.h"
#include "forms/ui/list_columns.h"
#include "pricefile/open_table.h"

#include <QIcon>
#include <QStringList>
#include <functional>
#include <vector>

class QTableWidget;

namespace documentsui {

// The lines of one order or estimate as its form lists them: in K_D_ID order, a new
// one added under the next identifier, the highlighted one made the table's current.
// A text line's text runs from `textColumn` across the row to the last column. The
// column widths are kept with the state of the form `procedure`.
class DocumentLineList {
public:
    DocumentLineList(core::TableContext& context, const char* table,
                     std::vector<coreui::ListColumn> columns, QString procedure, int textColumn);
    ~DocumentLineList();
    DocumentLineList(const DocumentLineList&) = delete;
    DocumentLineList& operator=(const DocumentLineList&) = delete;

    QTableWidget* widget() const { return m_list; }
    core::OpenedTable<documents::LineRecord>& lines() { return m_lines; }

    // Lists the lines of `docno`, each row's cells from `cells`, its first cell marked
    // with the icon `mark` gives (none when empty or not set).
    void reload(const runtime::Decimal& docno,
                const std::function<QStringList(const documents::LineRecord&)>& cells,
                const std::function<QIcon(const documents::LineRecord&)>& mark = {});
    // Adds a new line of `type` to `docno` (quantity 1 for a parts line) and makes it
    // current; false when it could not be added (the numbering said why).
    bool add(const runtime::Decimal& docno, std::int32_t type);
    // Makes the highlighted line current; false when there is none.
    bool highlighted();
    // Deletes the highlighted line through the delete rules.
    void deleteHighlighted();

private:
    core::TableContext& m_context;
    core::OpenedTable<documents::LineRecord> m_lines;
    QTableWidget* m_list;
    std::vector<coreui::ListColumn> m_columns;
    QString m_procedure;
    int m_textColumn;
    std::vector<store::Position> m_positions;
};

} // namespace documentsui
