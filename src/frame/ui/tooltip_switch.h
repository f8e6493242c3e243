#pragma once

#include <QObject>

namespace coreui {

// Switches tooltips off (and on) for the whole program at once: installed on the
// application, it swallows tooltip events while tooltips are disabled.
class TooltipSwitch : public QObject {
    Q_OBJECT
public:
    static TooltipSwitch& instance();
    void setDisabled(bool disabled);
    bool disabled() const { return m_disabled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TooltipSwitch();
    bool m_disabled = false;
};

} // namespace coreui
