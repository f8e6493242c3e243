/*
 * Runs the lines part of a document form: the line list, the buttons that add, edit, delete and
 * import lines, finalize and print, and the three total labels. What each step means for a
 * particular document is left to the Hooks: locked says whether lines may change, takeHeader and
 * runLineForm do the editing, and the optional refreshed and lineSaved hooks are told of changes.
 * Every change reloads the list for the document number last loaded.
 */
#include "documents/ui/document_form.h"

#include "forms/ui/app_icons.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <QLabel>
#include <QShortcut>

namespace documentsui {

using documents::LineRecord;

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// A line's cells: [hazard mark], code, description (or text), qty, unit, [disc], total.
QStringList lineCells(const DocumentFormKind& kind, const LineRecord& line) {
    // Text lines leave code, qty, unit and discount blank and show DETAILS in the description
    // cell. The hazard cell stays empty text, because reload sets its icon. There are 5 cells,
    // plus one each for the hazard and discount columns.
    const bool textLine = line.TYPE == documents::kTextLine;
    QStringList cells;
    if (kind.hazardColumn) cells << QString();
    cells << (textLine ? QString() : text(line.CODE)) << text(textLine ? line.DETAILS : line.DESC)
          << (textLine ? QString() : QString::number(line.QTY))
          << (textLine ? QString() : money(line.UNIT));
    if (kind.discountColumn) cells << (textLine ? QString() : money(line.DISC));
    cells << money(line.TOTAL);
    return cells;
}

QLabel* amount(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

} // namespace

// m_list is built from m_kind, so m_kind must be declared, and therefore initialised, before
// m_list.
DocumentFormLines::DocumentFormLines(core::TableContext& context, DocumentFormKind kind,
                                     Hooks hooks, bool anyTagged, QWidget* form)
    : m_kind(std::move(kind)), m_hooks(std::move(hooks)), m_anyTagged(anyTagged), m_form(form),
      m_list(context, m_kind.lineTable, m_kind.columns, m_kind.procedure,
             m_kind.hazardColumn ? 2 : 1),
      m_buttons(new QHBoxLayout), m_totals(new QHBoxLayout) {
    connect(m_list.widget(), &QTableWidget::cellDoubleClicked, this, [this] { editLine(); });
    QPushButton* parts =
        addButton(m_kind.partsCaption, "parts", [this] { addLine(documents::kPartsLine); });
    QPushButton* textLine =
        addButton(m_kind.textCaption, "text", [this] { addLine(documents::kTextLine); });
    if (m_kind.functionKeys) {
        // Text before parts, as the captions say.
        m_buttons->removeWidget(textLine);
        m_buttons->insertWidget(0, textLine);
        // The keys add lines as the buttons do, refused the same way when the
        // document may not change (a hidden button must not be reachable by key).
        connect(new QShortcut(Qt::Key_F2, form), &QShortcut::activated, this,
                [this] { addLine(documents::kTextLine); });
        connect(new QShortcut(Qt::Key_F3, form), &QShortcut::activated, this,
                [this] { addLine(documents::kPartsLine); });
    }
    // Only these four buttons follow setEditable; Finalize and Print stay visible.
    m_lineButtons = {parts, textLine, addButton("&Edit", "edit", [this] { editLine(); }),
                     addButton("&Delete", "deleteLine", [this] { deleteLine(); })};
    m_importTagged = addButton("Import  &Taged", "importTagged", [this] {
        // If takeHeader fails, the import stops before any line is added.
        if (refused() || !m_hooks.takeHeader()) return;
        int added = 0;
        if (const store::Status status = m_hooks.importTagged(added); !status)
            core::standardMessage(
                31, {core::tableLabel(m_list.lines().name()), core::errorItem(status)});
        // The list is reloaded whether or not the import succeeded.
        reload(m_docno);
    });
    m_finalise = addButton("&Finalize", "finalise", [this] { m_hooks.finalise(); });
    m_print = addButton("&Print", "print", [this] { print(m_docno); });
    m_subTotal = amount("subTotal");
    m_tax = amount("taxTotal");
    m_total = amount(m_kind.totalName);
    m_totals->addWidget(new QLabel("Sub Total (ex GST)"));
    m_totals->addWidget(m_subTotal);
    m_totals->addWidget(new QLabel("GST Total"));
    m_totals->addWidget(m_tax);
    m_totals->addWidget(new QLabel("Total (Inc GST) "));
    m_totals->addWidget(m_total);
}

QPushButton* DocumentFormLines::addButton(const QString& caption, const char* name,
                                          std::function<void()> action) {
    auto* button = coreui::dialogButton(caption, name);
    connect(button, &QPushButton::clicked, this, std::move(action));
    m_buttons->addWidget(button);
    return button;
}

void DocumentFormLines::setEditable(bool editable) {
    for (QPushButton* button : m_lineButtons)
        button->setVisible(editable);
    // The import button shows only when the lines are editable and the form was built with
    // anyTagged.
    m_importTagged->setVisible(editable && m_anyTagged);
}

void DocumentFormLines::reload(const runtime::Decimal& docno) {
    m_docno = docno;
    const QIcon hazard = coreui::appIcon(coreui::AppIcon::Hazard);
    std::function<QIcon(const LineRecord&)> mark;
    if (m_kind.hazardColumn)
        mark = [hazard](const LineRecord& line) {
            // Only a HAZARDOUS value of exactly "H" gets the icon; without a hazard column, mark
            // stays empty.
            return line.HAZARDOUS == "H" ? hazard : QIcon();
        };
    m_list.reload(
        docno, [this](const LineRecord& line) { return lineCells(m_kind, line); }, mark);
    // refreshed is optional and runs after every reload, including those that follow adds, edits,
    // deletes and imports.
    if (m_hooks.refreshed) m_hooks.refreshed();
}

void DocumentFormLines::showTotals(double subTotal, double tax, double total) {
    m_subTotal->setText(money(subTotal));
    m_tax->setText(money(tax));
    m_total->setText(money(total));
}

// Lines of a document that may not change are refused, saying why.
bool DocumentFormLines::refused() {
    const std::string why = m_hooks.locked();
    // An empty reason from locked means the lines may change.
    if (why.empty()) return false;
    runtime::showMessage(
        {"Editing Not Permitted", why, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    return true;
}

void DocumentFormLines::addLine(std::int32_t type) {
    // A line form opens only when the list has added the new line.
    if (!refused() && m_list.add(m_docno, type)) runLineForm(true);
}

void DocumentFormLines::editLine() {
    // A highlighted row is needed; without one, nothing happens.
    if (!refused() && m_list.highlighted()) runLineForm(false);
}

void DocumentFormLines::deleteLine() {
    if (refused()) return;
    m_list.deleteHighlighted();
    reload(m_docno);
}

void DocumentFormLines::runLineForm(bool adding) {
    // Here a failed takeHeader does not stop the line form.
    m_hooks.takeHeader();
    auto& lines = m_list.lines();
    // Taken before the list is read again, which moves the buffer.
    const bool partsLine = lines.record.TYPE == documents::kPartsLine;
    const bool saved = m_hooks.runLineForm(lines, adding);
    // A cancelled new line is erased, so adding never leaves an empty line behind.
    if (!saved && adding) lines.erase();
    reload(m_docno);
    // lineSaved hears only of saved lines, and is told whether the line was a parts line.
    if (saved && m_hooks.lineSaved) m_hooks.lineSaved(partsLine);
}

void DocumentFormLines::print(const runtime::Decimal& docno) {
    // Printing waits for saveForPrint to succeed. The print procedure gets the document number as
    // text, converted with toScaled(0).
    if (!m_hooks.saveForPrint()) return;
    coreui::ProcedureRegistry::instance().run(m_kind.printProcedure, m_form,
                                              QString::number(docno.toScaled(0)));
}

} // namespace documentsui
