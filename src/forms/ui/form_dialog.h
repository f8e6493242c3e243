#pragma once

#include "forms/record_form.h"
#include "forms/ui/window_geometry.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace coreui {

// How a form names its request in its title: the small forms say "Record will be
// Added", the large ones "Adding a  Record".
enum class TitleStyle { Small, Large };

inline QString requestTitle(const QString& title, core::FormRequest request, TitleStyle style) {
    const bool adding = request == core::FormRequest::Insert;
    const QString suffix = style == TitleStyle::Small
                               ? (adding ? "Record will be Added" : "Record will be Changed")
                               : (adding ? "Adding a  Record" : "Changing a  Record");
    return title + " - " + suffix;
}

// The dialog side of a maintenance form: OK saves through the form logic, a
// refused or replaced record is shown again and the form stays open, Cancel
// asks first when the user has edited something (message 33 on a change, 23 on
// an insert), Ctrl+' (Ditto) recalls the user's entries after another
// station's change replaced them. Subclasses move the record to and from their
// widgets.
template <class T> class FormDialog : public QDialog {
public:
    FormDialog(core::TableContext& context, core::OpenedTable<T>& table, core::FormRequest request,
               const QString& procedure, QWidget* parent)
        : QDialog(parent), m_form(context, table, request), m_procedure(procedure) {
        setObjectName(procedure);
        auto* ditto = new QAction(this);
        ditto->setObjectName("ditto");
        ditto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Apostrophe));
        QObject::connect(ditto, &QAction::triggered, this, [this] {
            m_form.recallDitto();
            display();
            m_edited = true;
        });
        addAction(ditto);
    }
    ~FormDialog() override { WindowGeometry::store(this, m_procedure); }

    core::RecordForm<T>& form() { return m_form; }

    // Cancel (and Esc): edits are confirmed away first.
    void reject() override {
        if (m_edited) {
            const bool change = m_form.request() == core::FormRequest::Change;
            const runtime::Button answer = core::standardMessage(change ? 33 : 23);
            if (change && answer == runtime::Yes) return ok();
            if (answer == runtime::Cancel || (!change && answer != runtime::Yes)) return;
        }
        QDialog::reject();
    }

protected:
    // Shows `m_form.record()` in the widgets.
    virtual void showRecord() = 0;
    // Takes the widgets into `m_form.record()`; false (after telling the user)
    // keeps the form open without saving.
    virtual bool takeRecord() = 0;
    // The widget that gets the focus when a record is refused.
    virtual QWidget* firstField() = 0;
    // Anything the form writes besides its record before it; false keeps it open.
    virtual bool saveBefore() { return true; }

    // OK and Cancel, with OK wired to the save.
    QDialogButtonBox* okCancelButtons() {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { ok(); });
        QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        return buttons;
    }

    // Restores the stored geometry once the subclass has built its widgets.
    void restorePlace() { WindowGeometry::restore(this, m_procedure); }

    // Shows the form's record without counting it as the user's edit.
    void display() {
        const bool edited = m_edited;
        showRecord();
        m_edited = edited;
    }

    // From the first showing on, any edit in an entry counts as the user's.
    void showEvent(QShowEvent* event) override {
        if (!m_watchingEdits) watchEdits();
        QDialog::showEvent(event);
    }

    // Saves the record: true when the form may close or move on.
    bool saveRecord() {
        if (!takeRecord() || !saveBefore()) return false;
        const auto response = m_form.save();
        if (!response) {
            display();
            firstField()->setFocus();
            return false;
        }
        m_response = *response;
        m_edited = false;
        return true;
    }

    void ok() {
        if (saveRecord()) done(m_response == core::FormResponse::Completed ? Accepted : Rejected);
    }

private:
    void watchEdits() {
        m_watchingEdits = true;
        const auto edited = [this] { m_edited = true; };
        for (auto* entry : this->template findChildren<QLineEdit*>())
            QObject::connect(entry, &QLineEdit::textEdited, this, edited);
        for (auto* list : this->template findChildren<QComboBox*>())
            QObject::connect(list, &QComboBox::activated, this, edited);
        for (auto* box : this->template findChildren<QAbstractButton*>())
            if (box->isCheckable()) QObject::connect(box, &QAbstractButton::clicked, this, edited);
        for (auto* spin : this->template findChildren<QSpinBox*>())
            QObject::connect(spin, &QSpinBox::valueChanged, this, edited);
        for (auto* text : this->template findChildren<QPlainTextEdit*>())
            QObject::connect(text, &QPlainTextEdit::textChanged, this, edited);
    }

    core::RecordForm<T> m_form;
    QString m_procedure;
    bool m_watchingEdits = false;
    bool m_edited = false;
    core::FormResponse m_response = core::FormResponse::Cancelled;
};

} // namespace coreui
