#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace coreui {

// The windows the frame can start, by procedure name. Each subsystem's window
// library registers its procedures at program start; a menu item whose procedure
// is not registered shows "Procedure not defined" naming it.
class ProcedureRegistry {
public:
    using Start = std::function<void(QWidget* frame, const QString& argument)>;
    // A procedure given a list (a price file and the codes of its tagged parts, say).
    using ListStart = std::function<void(QWidget* frame, const QStringList& arguments)>;
    // A window used as a lookup, given where to start (a price file, a name typed): the
    // fields of the record chosen, nullopt when closed.
    using Lookup =
        std::function<std::optional<QStringList>(QWidget* parent, const QString& argument)>;

    static ProcedureRegistry& instance();
    void add(const QString& name, Start start);
    bool has(const QString& name) const;
    // Starts `name`, or shows standard message 6 when it is not registered.
    void run(const QString& name, QWidget* frame, const QString& argument = {}) const;

    void addList(const QString& name, ListStart start);
    // Starts list procedure `name`, or shows standard message 6 when it is not registered.
    void runList(const QString& name, QWidget* frame, const QStringList& arguments) const;

    void addLookup(const QString& name, Lookup lookup);
    // Runs lookup `name`, or shows standard message 6 when it is not registered.
    std::optional<QStringList> lookup(const QString& name, QWidget* parent,
                                      const QString& argument = {}) const;

private:
    std::map<QString, Start> m_procedures;
    std::map<QString, ListStart> m_listProcedures;
    std::map<QString, Lookup> m_lookups;
};

} // namespace coreui
