/*
 * Checks whether a price file needs converting to the current layout and, if it does, runs the
 * conversion behind a modal progress dialog. The dialog gives the upgrade a callback that relabels
 * it, moves the bar and pumps the event loop, so the window repaints during the blocking work. A
 * failure shows two warnings and returns false.
 */
#include "pricefile/ui/upgrade_progress_window.h"

#include "runtime/messages.h"

#include <QApplication>

namespace coreui {

UpgradeProgressWindow::UpgradeProgressWindow(const QString& title, QWidget* parent)
    : QProgressDialog(parent) {
    setWindowTitle(title);
    // No cancel button, because the callback always returns true and the upgrade cannot be stopped
    // from here.
    setCancelButton(nullptr);
    setRange(0, 100);
    setMinimumDuration(0);
    setMinimumWidth(360);
}

void UpgradeProgressWindow::report(const QString& caption, int percent) {
    // rightJustified(3) pads the percentage to three characters, so 5 reads "  5% Completed".
    setLabelText(caption + "\n" + QString::number(percent).rightJustified(3) + "% Completed");
    setValue(percent);
    QApplication::processEvents();
}

core::UpgradeProgress UpgradeProgressWindow::callback() {
    return [this](const std::string& caption, int percent) {
        report(QString::fromStdString(caption), percent);
        return true;
    };
}

bool upgradePriceFileIfNeeded(QWidget* parent, const QString& path) {
    if (!core::needsUpgrade(path.toStdString())) return true;
    UpgradeProgressWindow progress("Upgrading Data File/s", parent);
    const store::Status status = core::upgradePriceFile(path.toStdString(), progress.callback());
    progress.close();
    if (status) return true;
    runtime::showMessage({"Upgrade Error", "Error: " + status.text, runtime::Ok, runtime::Ok,
                          runtime::Icon::Warning});
    runtime::showMessage({"Upgrade Error",
                          "Unable to Upgrade Price File\nContact Your Supporting Dealer",
                          runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    return false;
}

} // namespace coreui
