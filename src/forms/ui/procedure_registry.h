#pragma once

#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace coreui {

// The windows the frame can start, by procedure name. Each subsystem's window
// library registers its procedures at program start; a menu item whose procedure
// is not registered shows "Procedure not defined" naming it.
class ProcedureRegistry {
public:
    using Start = std::function<void(QWidget* frame, const QString& argument)>;

    static ProcedureRegistry& instance();
    void add(const QString& name, Start start);
    bool has(const QString& name) const;
    // Starts `name`, or shows standard message 6 when it is not registered.
    void run(const QString& name, QWidget* frame, const QString& argument = {}) const;

private:
    std::map<QString, Start> m_procedures;
};

} // namespace coreui
