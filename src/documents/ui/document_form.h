#pragma once

#include "documents/document_tables.h"
#include "documents/ui/document_line_list.h"
#include "documents/ui/document_text.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/list_columns.h"
#include "runtime/messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <string>
#include <vector>

class QLabel;

namespace documentsui {

// What the order and estimate forms do differently with their lines, as data.
struct DocumentFormKind {
    QString procedure;     // window-state section: "UpdateORH_FILE", "UpdateEstimates"
    const char* lineTable; // "ORL_FILE", "ESL_FILE"
    bool hazardColumn;     // a first column marks hazardous lines (orders)
    bool discountColumn;   // a "Disc" column (estimates)
    // [hazard mark], code, description, qty, unit, [disc], total
    std::vector<coreui::ListColumn> columns;
    QString partsCaption, textCaption;
    bool functionKeys;      // F2 adds a text line, F3 a parts line (estimates)
    QString printProcedure; // "PrintOrder", "PrintEstimate"
    const char* totalName;  // object name of the total shown: "orderTotal", ...
};

// The lines part of a document form, the same for orders and estimates: the list of
// the document's lines, the line buttons (parts, text, edit, delete, "Import  &Taged",
// "&Finalize", "&Print") and the totals. Lines are added, edited and deleted only while
// the document may change (every way in: buttons, keys, double click); printing shows
// what the form shows, saving the header first when it differs from the stored one.
class DocumentFormLines : public QObject {
public:
    // What the form does for its lines.
    struct Hooks {
        std::function<std::string()> locked; // why lines may not change now; empty: they may
        std::function<bool()> takeHeader;    // the form's fields into its header
        std::function<bool(core::OpenedTable<documents::LineRecord>&, bool adding)> runLineForm;
        std::function<store::Status(int& added)> importTagged;
        std::function<void()> refreshed; // after the list was read again
        std::function<void(bool partsLine)> lineSaved;
        std::function<void()> finalise;
        std::function<bool()> saveForPrint; // saves the header when it changed; false: failed
    };

    DocumentFormLines(core::TableContext& context, DocumentFormKind kind, Hooks hooks,
                      bool anyTagged, QWidget* form);

    QTableWidget* list() const { return m_list.widget(); }
    QHBoxLayout* buttonRow() const { return m_buttons; }
    QHBoxLayout* totalsRow() const { return m_totals; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* finaliseButton() const { return m_finalise; }

    // Shows or hides what changes lines ("Import  &Taged" only when parts are tagged).
    void setEditable(bool editable);
    // Lists the lines of `docno` again, then the form's hooks refresh what follows them.
    void reload(const runtime::Decimal& docno);
    void showTotals(double subTotal, double tax, double total);

    void addLine(std::int32_t type);
    void editLine();
    void deleteLine();
    void print(const runtime::Decimal& docno);

private:
    QPushButton* addButton(const QString& caption, const char* name, std::function<void()> action);
    bool refused();
    void runLineForm(bool adding);

    DocumentFormKind m_kind;
    Hooks m_hooks;
    bool m_anyTagged;
    QWidget* m_form;
    runtime::Decimal m_docno;
    DocumentLineList m_list;
    QHBoxLayout* m_buttons;
    QHBoxLayout* m_totals;
    std::vector<QPushButton*> m_lineButtons;
    QPushButton* m_importTagged = nullptr;
    QPushButton* m_finalise = nullptr;
    QPushButton* m_print = nullptr;
    QLabel* m_subTotal = nullptr;
    QLabel* m_tax = nullptr;
    QLabel* m_total = nullptr;
};

// The header side that orders and estimates share: a form on a stored header with
// its lines below it. Subclasses lay out their own header fields and say what their
// document does differently through `DocumentFormKind` and the few hooks here.
template <class Header> class DocumentHeaderForm : public coreui::FormDialog<Header> {
public:
    DocumentHeaderForm(core::TableContext& context, core::OpenedTable<Header>& headers,
                       const DocumentFormKind& kind, bool anyTagged, QWidget* parent)
        : coreui::FormDialog<Header>(context, headers, core::FormRequest::Change, kind.procedure,
                                     parent),
          m_lines(context, kind, hooks(), anyTagged, this) {}

protected:
    using coreui::FormDialog<Header>::form;

    DocumentFormLines& lines() { return m_lines; }
    Header& header() { return form().record(); }
    void refreshLines() { m_lines.reload(header().DOCNO); }
    // Opens wide enough for every column of the lines, then where the user left it.
    void restorePlaceShowingLines() {
        this->resize(coreui::fittingWidth(this, m_lines.list()), this->minimumHeight());
        this->restorePlace();
    }

    // Why the lines may not change now; empty when they may. A finalised document is
    // only looked at.
    virtual std::string linesLocked() {
        return header().STATUS == 1 ? header().DOCTYPE + " Finalised, Editing Not Permitted"
                                    : std::string();
    }
    virtual bool runLineForm(core::OpenedTable<documents::LineRecord>& lines, bool adding) = 0;
    virtual store::Status importTagged(int& added) = 0;
    // The totals shown under the lines, read again after every change of them.
    virtual void linesRefreshed() = 0;
    virtual void lineSaved(bool /*partsLine*/) {}
    // Whether the document may be finalised now (a refusal says why).
    virtual bool mayFinalise() { return true; }

private:
    DocumentFormLines::Hooks hooks() {
        return {[this] { return linesLocked(); },
                [this] { return this->takeRecord(); },
                [this](core::OpenedTable<documents::LineRecord>& table, bool adding) {
                    return runLineForm(table, adding);
                },
                [this](int& added) { return importTagged(added); },
                [this] { linesRefreshed(); },
                [this](bool partsLine) { lineSaved(partsLine); },
                [this] { finalise(); },
                [this] { return saveForPrint(); }};
    }

    void finalise() {
        if (!this->takeRecord() || !mayFinalise()) return;
        header().STATUS = 1;
        header().TRANSMITTED = 0;
        if (this->saveRecord()) this->showRecord();
    }

    // A print shows the stored document: a header the form has changed is saved
    // first, and the user is told so.
    bool saveForPrint() {
        if (!this->takeRecord()) return false;
        if (!form().dirty()) return true;
        if (!this->saveRecord()) return false;
        form().changeCurrent();
        runtime::showMessage({"Print",
                              header().DOCTYPE + " No. " +
                                  std::to_string(header().DOCNO.toScaled(0)) +
                                  " was saved first, so that it prints as the form shows it.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Information});
        return true;
    }

    DocumentFormLines m_lines;
};

} // namespace documentsui
