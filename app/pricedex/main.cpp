/*
 * Starts the desktop program. main answers a lone --version before Qt exists. Otherwise it builds
 * the QApplication and installs the Qt message presenter, then calls run. run asks for a start
 * folder, makes it current and claims a single instance keyed on the configured data path. It then
 * runs the startup conversions and checks behind a progress window, registers every procedure and
 * window family, and shows the main frame. Activation requests from the instance guard bring that
 * frame forward. The last price file is opened once the event loop is running, and run returns the
 * loop's exit code.
 */
#include "catlink/manufacturer_tables.h"
#include "catlink/ui/manufacturer_windows.h"
#include "documents/document_rules.h"
#include "documents/document_types.h"
#include "documents/ui/business_details_form.h"
#include "documents/ui/contact_windows.h"
#include "documents/ui/edi_windows.h"
#include "documents/ui/estimate_windows.h"
#include "documents/ui/order_windows.h"
#include "documents/ui/quick_orders.h"
#include "frame/startup.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/data_folder_dialog.h"
#include "frame/ui/find_part_procedures.h"
#include "frame/ui/frame_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "frame/ui/orderly_end.h"
#include "frame/ui/price_file_procedures.h"
#include "frame/ui/qt_message_presenter.h"
#include "frame/ui/single_instance.h"
#include "frame/ui/tooltip_switch.h"
#include "import/engine/import_map_tables.h"
#include "import/ui/flat_import_procedure.h"
#include "linked/link_table.h"
#include "linked/ui/linked_procedures.h"
#include "pricefile/ui/code_table_procedures.h"
#include "pricefile/ui/upgrade_progress_window.h"
#include "reports/ui/print_procedures.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <iostream>
#include <string_view>

namespace {

int run(QApplication& app) {
    const auto startFolder = coreui::chooseStartFolder(QDir::currentPath().toStdString());
    // Choosing no folder ends the program quietly with 0.
    if (!startFolder) return 0;
    // Relative paths (DATA/, the work files) then mean the same as from a start folder.
    QDir::setCurrent(QString::fromStdString(*startFolder));
    const std::string workingDir = *startFolder;
    coreui::SingleInstance instance;
    // When the claim fails, the program returns 0 and opens no window.
    if (!instance.claim(QString::fromStdString(core::configuredDataPath(workingDir)))) return 0;
    // The delete rules and the linked-program lookup are installed before startUp runs the steps
    // below.
    documents::registerDeleteRules();
    import::registerDeleteRules();
    linked::installLinkedProgramLookup();
    coreui::UpgradeProgressWindow upgradeProgress("Upgrading Data Files");
    // StartupSteps is given three parts: the file conversions, the upgrade window's progress
    // callback, and the functions that ensure link records, document types and manufacturer links.
    const core::StartupSteps steps{{documents::namesFileConversion(), linked::linkFileConversion(),
                                    documents::orderHeaderConversion()},
                                   upgradeProgress.callback(),
                                   {linked::ensureLinkRecords, documents::ensureDocumentTypes,
                                    catlink::upgradeManufacturerLinks}};
    const core::StartupOutcome outcome =
        core::startUp(workingDir, core::defaultWindowStateIni(), steps);
    // The upgrade window closes as soon as startUp returns, before the main frame is shown.
    upgradeProgress.close();
    // Tooltips follow the setting that startUp read.
    coreui::TooltipSwitch::instance().setDisabled(outcome.tooltipsDisabled);
    coreui::registerFrameProcedures();
    coreui::registerPriceFileProcedures();
    coreui::registerCatalogueProcedures();
    coreui::registerFindPartProcedures();
    coreui::registerCodeTableProcedures();
    documentsui::registerBusinessDetailsProcedure();
    documentsui::registerContactProcedures();
    documentsui::registerQuickOrders();
    documentsui::registerOrderWindows();
    documentsui::registerEdiWindows();
    documentsui::registerEstimateWindows();
    importui::registerImportProcedures();
    linkedui::registerLinkedProcedures();
    reportsui::registerPrintProcedures();
    catlinkui::registerManufacturerWindows(catlinkui::FormLabels::Pricedex);
    coreui::MainAppFrame frame(outcome.printPreview);
    // Restores a minimized frame before raising and activating it. Capturing frame by reference
    // holds because the frame lives until run returns, which is after exec ends.
    QObject::connect(&instance, &coreui::SingleInstance::activationRequested, &frame, [&frame] {
        if (frame.isMinimized()) frame.showNormal();
        frame.raise();
        frame.activateWindow();
    });
    // Not kept in any variable; its only tie is the frame it is given.
    new coreui::OrderlyEnd(&frame);
    frame.show();
    // From inside the event loop, so that a question it asks runs in a modal loop
    // above the main one, as every other window's does.
    QTimer::singleShot(0, &frame, &coreui::MainAppFrame::openLastPriceFile);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Checked before QApplication is built, so printing the version never starts Qt.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "pricedex " << PRICEDEX_VERSION << '\n';
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName("pricedex");
    coreui::QtMessagePresenter presenter;
    runtime::installPresenter(&presenter);
    coreui::endWindowProgramAfterMessages();
    return run(app);
}
