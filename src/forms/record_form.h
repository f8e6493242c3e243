#pragma once

#include "pricefile/open_table.h"
#include "pricefile/record_rules.h"
#include "pricefile/standard_message.h"

#include <optional>
#include <string>

namespace core {

// The request a form is called with, and what it reports back.
enum class FormRequest { Insert = 1, Change = 2, Delete = 3 };
enum class FormResponse { Completed = 1, Cancelled = 2 };

// Message 32 with the record to delete named under it (`named`, as its list shows it):
// true on OK.
inline bool confirmDelete(const std::string& named) {
    runtime::Message confirm = standardMessageText(32);
    if (!named.empty()) confirm.text += "\n\n" + named;
    return runtime::showMessage(confirm) == runtime::Ok;
}

// What every maintenance form does with its record, without the widgets: it
// edits a copy of the record as it was when the form opened, adds or writes it
// through the update step, and deletes it through the delete step, with the
// standard messages of each case.
template <class T> class RecordForm {
public:
    // `table` holds the record to change or delete (its current record); an insert
    // starts from a cleared record.
    RecordForm(TableContext& context, OpenedTable<T>& table, FormRequest request)
        : m_context(context), m_table(table), m_request(request),
          m_original(request == FormRequest::Insert ? T{} : table.record), m_edited(m_original) {
        if (request != FormRequest::Insert) m_table.watch();
    }

    // Takes the table's current record as the one the form now changes (a form
    // that moves from part to part).
    void changeCurrent() {
        m_request = FormRequest::Change;
        m_original = m_edited = m_table.record;
        m_ditto.reset();
        m_table.watch();
    }

    // Takes over what the table's rules wrote onto the stored record since the form
    // read it (a header's totals after one of its lines was saved): `ruled` copies
    // those fields. The user's entries stay, and the form now watches the stored
    // revision. False, watching the revision it read, when the record cannot be read
    // or another station changed other fields too: OK then says so.
    template <class Ruled> bool followStored(Ruled ruled) {
        OpenedTable<T> stored(m_context, m_table.name(), m_table.layout());
        if (!stored.reget(m_table.position())) return false;
        T expected = m_original;
        ruled(stored.record, expected);
        if (!(expected == stored.record)) return false;
        if (!m_table.reget(m_table.position())) return false;
        m_table.watch();
        m_original = m_table.record;
        ruled(m_original, m_edited);
        return true;
    }

    FormRequest request() const { return m_request; }
    T& record() { return m_edited; }
    const T& original() const { return m_original; }
    bool dirty() const { return !(m_edited == m_original); }
    // The user's entries from before the stored record replaced them (Ditto).
    const std::optional<T>& ditto() const { return m_ditto; }
    void recallDitto() {
        if (m_ditto) m_edited = *m_ditto;
    }

    // OK: the form closes on Completed or Cancelled; nullopt keeps it open (a
    // refused duplicate, the stored record shown after another station's change,
    // or No to "try to save again").
    std::optional<FormResponse> save() {
        if (m_request == FormRequest::Insert) return insert();
        // A record numbered and stored before its form opened is still blank when
        // OK is pressed at once: it must pass its table's check all the same.
        if (!dirty())
            return refusedAsStored() ? std::nullopt : std::optional(FormResponse::Completed);
        for (;;) {
            m_table.record = m_edited;
            const WriteResult result = updateRecord(m_table, true);
            if (result == WriteResult::Done) return FormResponse::Completed;
            // The table's rule said why: trying again cannot help.
            if (result == WriteResult::Refused) return FormResponse::Cancelled;
            // Message 24 named the key, or the table's check said what is wrong: the
            // user changes the entry, the form stays open.
            if (result == WriteResult::Duplicate || result == WriteResult::Invalid)
                return std::nullopt;
            if (result == WriteResult::Changed) {
                m_ditto = m_edited;
                m_original = m_edited = m_table.record;
                return std::nullopt;
            }
            const runtime::Button answer = standardMessage(16);
            if (answer == runtime::No) return std::nullopt;
            if (answer == runtime::Cancel) return FormResponse::Cancelled;
        }
    }

    // Delete of the record `named`: confirmed with message 32 naming it, retried on
    // message 18.
    FormResponse remove(const std::string& named) {
        if (!confirmDelete(named)) return FormResponse::Cancelled;
        for (;;) {
            const WriteResult result = deleteRecord(m_context, m_table);
            if (result == WriteResult::Done) return FormResponse::Completed;
            if (result == WriteResult::Refused || standardMessage(18) != runtime::Yes)
                return FormResponse::Cancelled;
        }
    }

private:
    bool refusedAsStored() {
        m_table.record = m_edited;
        m_table.pushRecord();
        const auto refusal = refusalOf(m_table.table());
        if (refusal) showRefusal(*refusal);
        return refusal.has_value();
    }

    std::optional<FormResponse> insert() {
        m_table.record = m_edited;
        m_table.pushRecord();
        if (const auto refusal = refusalOf(m_table.table())) {
            showRefusal(*refusal);
            return std::nullopt;
        }
        const store::Status status = m_table.add();
        if (status) return FormResponse::Completed;
        if (status.code == store::kDuplicateKey)
            standardMessage(24, {status.keyName});
        else
            standardMessage(14, {errorItem(status)});
        return std::nullopt;
    }

    TableContext& m_context;
    OpenedTable<T>& m_table;
    FormRequest m_request;
    T m_original;
    T m_edited;
    std::optional<T> m_ditto;
};

} // namespace core
