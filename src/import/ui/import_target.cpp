/*
 * Checks the price file named for an import and readies it: the field text is required, completed
 * into a path under the working folder, refused when unusable, confirmed with the user when it
 * does not exist, and then upgraded if needed and opened.
 */
#include "import/ui/import_target.h"

#include "import/engine/work_tables.h"
#include "pricefile/app_paths.h"
#include "pricefile/price_file.h"
#include "pricefile/ui/price_file_dialogs.h"
#include "pricefile/ui/upgrade_progress_window.h"
#include "runtime/messages.h"

#include <QFileInfo>
#include <QLineEdit>

namespace importui {
namespace {

// A target that does not exist yet is created only when the user says so.
bool confirmNewPriceFile(const QString& target) {
    // An existing file needs no question; for a new one the Yes/No box defaults to No, so only an
    // explicit Yes goes ahead.
    if (QFileInfo::exists(target)) return true;
    return runtime::showMessage({"New Price File",
                                 "The price file " + target.toStdString() +
                                     " does not exist.\nCreate it and import into it?",
                                 runtime::Yes | runtime::No, runtime::No,
                                 runtime::Icon::Question}) == runtime::Yes;
}

} // namespace

QString chosenImportTarget(QLineEdit& field) {
    if (field.text().trimmed().isEmpty()) {
        runtime::showMessage(
            {"REQUIRED FIELD", "Please Select A File to Import Into", runtime::Ok});
        field.setFocus();
        return {};
    }
    const QString target = QString::fromStdString(import::importTargetPath(
        field.text().trimmed().toStdString(), core::appPaths().workingDir));
    // refuseUnusablePriceFile returns true when it refuses; either refusal returns an empty string
    // with focus back in the field.
    if (coreui::refuseUnusablePriceFile(target) || !confirmNewPriceFile(target)) {
        field.setFocus();
        return {};
    }
    return target;
}

bool readyImportTarget(QWidget* parent, const QString& target) {
    if (!coreui::upgradePriceFileIfNeeded(parent, target)) return false;
    core::TableContext context;
    // Constructed only for what constructing it does; the object is never used and goes out of
    // scope when the function returns.
    core::PriceFile opened(context, target.toStdString());
    return true;
}

} // namespace importui
