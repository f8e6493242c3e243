/*
 * Keeps three name-keyed tables of callbacks in one process-wide instance: plain procedures taking
 * one argument, list procedures taking several, and lookups returning the chosen record's fields.
 * Registering a name again replaces its callback. Each run looks the name up and, when it is
 * missing, shows standard message 6 with the name instead of calling anything.
 */
#include "forms/ui/procedure_registry.h"

#include "pricefile/standard_message.h"

namespace coreui {

ProcedureRegistry& ProcedureRegistry::instance() {
    // A function-local static, built on the first call and shared by every caller afterwards.
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(const QString& name, Start start) {
    m_procedures[name] = std::move(start);
}

bool ProcedureRegistry::has(const QString& name) const {
    return m_procedures.count(name) != 0;
}

void ProcedureRegistry::run(const QString& name, QWidget* frame, const QString& argument) const {
    const auto found = m_procedures.find(name);
    if (found == m_procedures.end()) {
        // The message is shown and nothing runs; the caller gets no sign of the failure.
        core::standardMessage(6, {name.toStdString()});
        return;
    }
    found->second(frame, argument);
}

void ProcedureRegistry::addList(const QString& name, ListStart start) {
    m_listProcedures[name] = std::move(start);
}

void ProcedureRegistry::runList(const QString& name, QWidget* frame,
                                const QStringList& arguments) const {
    const auto found = m_listProcedures.find(name);
    if (found == m_listProcedures.end()) {
        core::standardMessage(6, {name.toStdString()});
        return;
    }
    found->second(frame, arguments);
}

void ProcedureRegistry::addLookup(const QString& name, Lookup lookup) {
    m_lookups[name] = std::move(lookup);
}

std::optional<QStringList> ProcedureRegistry::lookup(const QString& name, QWidget* parent,
                                                     const QString& argument) const {
    const auto found = m_lookups.find(name);
    if (found == m_lookups.end()) {
        core::standardMessage(6, {name.toStdString()});
        return std::nullopt;
    }
    // A lookup's own nullopt, for a window closed without a choice, reaches the caller the same
    // way as an unregistered name.
    return found->second(parent, argument);
}

} // namespace coreui
