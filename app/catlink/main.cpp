#include "catlink/batch_presenter.h"
#include "catlink/catlink_arguments.h"
#include "catlink/catlink_settings.h"
#include "catlink/request_run.h"
#include "catlink/ui/manufacturer_windows.h"
#include "documents/document_rules.h"
#include "documents/ui/contact_windows.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/frame_procedures.h"
#include "frame/ui/qt_message_presenter.h"
#include "linked/ui/linked_procedures.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>
#include <iostream>

namespace {

// A run started by PartSmart: never a window, every problem on stderr and in the
// log beside the INI file.
int runBatch(const catlink::CatlinkArguments& arguments, const std::string& workingDir) {
    const catlink::CatlinkSettings settings =
        catlink::readCatlinkSettings(arguments.iniFile, workingDir);
    catlink::BatchPresenter presenter(
        (std::filesystem::path(settings.iniFile).parent_path() / "catlink.log").string());
    runtime::installPresenter(&presenter);
    try {
        catlink::startCatlink(settings, workingDir);
        documents::registerDeleteRules();
        const catlink::RunOutcome outcome =
            catlink::runRequest(arguments.request, arguments.response, settings.taxCert);
        if (!outcome.error.empty()) {
            presenter.present({"catlink", outcome.error});
            return 2;
        }
    } catch (const runtime::ProgramEnd&) {
        return 2;
    }
    return 0;
}

void addMenus(QMainWindow& frame, QMdiArea& area) {
    auto* file = frame.menuBar()->addMenu("&File");
    file->addAction("P&rint Setup...", &frame, [&frame] {
        QPrinter printer;
        QPrintDialog(&printer, &frame).exec();
    });
    file->addAction("E&xit", &frame, &QMainWindow::close);
    auto* edit = frame.menuBar()->addMenu("&Edit");
    edit->addAction("Cu&t");
    edit->addAction("&Copy");
    edit->addAction("&Paste");
    auto* browse = frame.menuBar()->addMenu("&Browse");
    const auto run = [&frame](const char* procedure) {
        return
            [&frame, procedure] { coreui::ProcedureRegistry::instance().run(procedure, &frame); };
    };
    browse->addAction("Link Parts Smart Manufacturers", &frame, run("BrowseOEMNames"));
    browse->addAction("Browse Parts Smart Manufacturers", &frame, run("BrowsePSM_File"));
    auto* window = frame.menuBar()->addMenu("&Window");
    window->addAction("T&ile", &area, &QMdiArea::tileSubWindows);
    window->addAction("&Cascade", &area, &QMdiArea::cascadeSubWindows);
    window->addAction("&Arrange Icons", &area, &QMdiArea::tileSubWindows);
    auto* help = frame.menuBar()->addMenu("&Help");
    help->addAction("&Contents", &frame, [&frame] {
        coreui::ProcedureRegistry::instance().run("Help", &frame, "partsmart");
    });
    help->addAction("&Search for Help On...", &frame, [&frame] {
        coreui::ProcedureRegistry::instance().run("Help", &frame, "contents");
    });
    help->addAction("&How to Use Help", &frame, [&frame] {
        coreui::ProcedureRegistry::instance().run("Help", &frame, "help");
    });
}

int runFrame(QApplication& app, const catlink::CatlinkArguments& arguments,
             const std::string& workingDir) {
    coreui::QtMessagePresenter presenter;
    runtime::installPresenter(&presenter);
    try {
        catlink::startCatlink(catlink::readCatlinkSettings(arguments.iniFile, workingDir),
                              workingDir);
    } catch (const runtime::ProgramEnd&) {
        return 2;
    }
    documents::registerDeleteRules();
    coreui::registerFrameProcedures();
    documentsui::registerContactProcedures();
    linkedui::registerLinkedProcedures();
    catlinkui::registerManufacturerWindows(catlinkui::FormLabels::Catlink);
    QMainWindow frame;
    frame.setObjectName("catlink");
    frame.setWindowTitle("Catalogue Link");
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    addMenus(frame, *area);
    frame.resize(800, 500);
    frame.show();
    return app.exec();
}

} // namespace

constexpr const char* kUsage = "usage: catlink [REQUEST RESPONSE] [/i INIFILE]";

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "catlink " << PRICEDEX_VERSION << '\n';
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << '\n';
        return 0;
    }
    const auto arguments = catlink::parseCatlinkArguments(args);
    if (!arguments) {
        std::cerr << kUsage << '\n';
        return 1;
    }
    const std::string workingDir = std::filesystem::current_path().string();
    switch (arguments->mode) {
    case catlink::CatlinkArguments::Nothing:
        return 0;
    case catlink::CatlinkArguments::Run:
        return runBatch(*arguments, workingDir);
    case catlink::CatlinkArguments::Frame:
        break;
    }
    QApplication app(argc, argv);
    return runFrame(app, *arguments, workingDir);
}
