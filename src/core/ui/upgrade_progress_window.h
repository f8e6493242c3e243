#pragma once

#include "core/price_file_upgrade.h"

#include <QProgressDialog>

namespace coreui {

// The progress window of an upgrade ("Upgrading Data Files"): the step's caption
// and its percentage followed by "% Completed".
class UpgradeProgressWindow : public QProgressDialog {
    Q_OBJECT
public:
    explicit UpgradeProgressWindow(const QString& title, QWidget* parent = nullptr);
    // The callback the upgrade reports to; it keeps this window painted.
    core::UpgradeProgress callback();
    void report(const QString& caption, int percent);
};

} // namespace coreui
