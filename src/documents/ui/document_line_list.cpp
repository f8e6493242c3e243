/*
 * Lists one document's lines in a table widget and keeps, for each row, the stored position of the
 * record it shows. `highlighted` and `deleteHighlighted` use those positions to fetch that row's
 * line again, so they depend on a prior `reload`. The constructor opens the line table and sets up
 * the columns under `procedure`, and the destructor stores the column widths under the same name.
 * New lines take the next identifier.
 */
#include "documents/ui/document_line_list.h"

#include "documents/document_numbers.h"
#include "forms/record_form.h"
#include "forms/ui/form_fields.h"
#include "pricefile/table_names.h"

#include <QTableWidget>

namespace documentsui {

using documents::LineRecord;

DocumentLineList::DocumentLineList(core::TableContext& context, const char* table,
                                   std::vector<coreui::ListColumn> columns, QString procedure,
                                   int textColumn)
    : m_context(context),
      m_lines(context, core::systemTableName(table), documents::linesLayout(table)),
      m_list(new QTableWidget), m_columns(std::move(columns)), m_procedure(std::move(procedure)),
      m_textColumn(textColumn) {
    m_list->setObjectName("lines");
    coreui::setUpRecordList(m_list);
    coreui::setUpColumns(m_list, m_columns, m_procedure);
}

DocumentLineList::~DocumentLineList() {
    coreui::storeColumnWidths(m_list, m_procedure);
}

void DocumentLineList::reload(const runtime::Decimal& docno,
                              const std::function<QStringList(const LineRecord&)>& cells,
                              const std::function<QIcon(const LineRecord&)>& mark) {
    // Rows, spans and positions are cleared together so that row i always matches m_positions[i].
    // Spans left from an earlier list would otherwise cover cells of the new rows.
    m_positions.clear();
    m_list->setRowCount(0);
    m_list->clearSpans();
    // From the document's first line, whichever line the buffer holds.
    m_lines.clear();
    m_lines.record.DOCNO = docno;
    m_lines.setKeyAt(m_lines.key("K_D_ID"));
    // The loop stops at the first record with another DOCNO, so this document's lines must come
    // one after another in K_D_ID order.
    while (m_lines.next() && m_lines.record.DOCNO == docno) {
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        const QStringList texts = cells(m_lines.record);
        for (int c = 0; c < texts.size(); ++c)
            m_list->setItem(row, c,
                            coreui::listCell(texts[c], m_columns[static_cast<std::size_t>(c)]));
        if (m_lines.record.TYPE == documents::kTextLine)
            m_list->setSpan(row, m_textColumn, 1, m_list->columnCount() - 1 - m_textColumn);
        // Needs `cells` to have given at least one text, otherwise item(row, 0) has no item to
        // mark.
        if (mark) m_list->item(row, 0)->setIcon(mark(m_lines.record));
        m_positions.push_back(m_lines.position());
    }
}

bool DocumentLineList::add(const runtime::Decimal& docno, std::int32_t type) {
    LineRecord line;
    line.DOCNO = docno;
    line.TYPE = type;
    // A text line starts with quantity 0.
    line.QTY = type == documents::kPartsLine ? 1 : 0;
    const store::Status added = documents::addWithNextId(m_lines, line);
    // Only a refused write is reported here; any other failure just returns false.
    if (added.code == core::kWriteRefused) core::showRefusal(added, m_lines.name());
    return added.ok();
}

bool DocumentLineList::highlighted() {
    const int row = m_list->currentRow();
    // currentRow is -1 when nothing is highlighted.
    if (row < 0 || row >= static_cast<int>(m_positions.size())) return false;
    return m_lines.reget(m_positions[static_cast<std::size_t>(row)]).ok();
}

void DocumentLineList::deleteHighlighted() {
    if (!highlighted()) return;
    const LineRecord& line = m_lines.record;
    // The name passed to `remove` is the text for a text line, and the code and description
    // otherwise.
    const std::string named = line.TYPE == documents::kTextLine
                                  ? "Text line " + line.DETAILS
                                  : "Line " + line.CODE + "  " + line.DESC;
    core::RecordForm<LineRecord>(m_context, m_lines, core::FormRequest::Delete).remove(named);
}

} // namespace documentsui
