#pragma once

#include "pricefile/price_file_upgrade.h"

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

// The open step's upgrade for a price file about to be used: a file of the earlier
// layout is converted with this progress window. A failure shows "Error: " with the
// store's text, then "Unable to Upgrade Price File", and returns false.
bool upgradePriceFileIfNeeded(QWidget* parent, const QString& path);

} // namespace coreui
