/*
 * A progress dialog without a cancel button, driven by an upgrade through the callback, showing a
 * caption and a percentage from 0 to 100.
 */
#include "core/ui/upgrade_progress_window.h"

#include <QApplication>

namespace coreui {

UpgradeProgressWindow::UpgradeProgressWindow(const QString& title, QWidget* parent)
    : QProgressDialog(parent) {
    setWindowTitle(title);
    setCancelButton(nullptr);
    setRange(0, 100);
    setMinimumDuration(0);
    setMinimumWidth(360);
}

void UpgradeProgressWindow::report(const QString& caption, int percent) {
    setLabelText(caption + "\n" + QString::number(percent).rightJustified(3) + "% Completed");
    setValue(percent);
    // Repaints the window while the upgrade keeps the event loop busy.
    QApplication::processEvents();
}

core::UpgradeProgress UpgradeProgressWindow::callback() {
    return [this](const std::string& caption, int percent) {
        report(QString::fromStdString(caption), percent);
        return true;
    };
}

} // namespace coreui
