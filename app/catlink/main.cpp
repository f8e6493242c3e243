/*
 * Starts a program that either answers one request file in batch or opens a window, depending on
 * the parsed arguments. main deals with a lone --version or --help itself, sends unusable
 * arguments to stderr with exit code 1, and finds the INI file, which is either the one given with
 * /i or a default worked out from the program's own path. The Run mode goes to runBatch without
 * creating a QApplication. The Frame mode creates one and then calls runFrame. Both paths install
 * a message presenter before reading the settings, and they return 2 when the settings have a
 * problem or when startup throws ProgramEnd.
 */
#include "catlink/batch_presenter.h"
#include "catlink/catlink_arguments.h"
#include "catlink/catlink_settings.h"
#include "catlink/request_run.h"
#include "catlink/ui/catlink_frame.h"
#include "catlink/ui/manufacturer_windows.h"
#include "documents/document_rules.h"
#include "documents/ui/contact_windows.h"
#include "frame/ui/frame_procedures.h"
#include "frame/ui/qt_message_presenter.h"
#include "linked/ui/linked_procedures.h"
#include "pricefile/app_paths.h"

#include <QApplication>
#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;

// Resolves the running executable through the Linux /proc/self/exe link. If that link cannot be
// read, it falls back to argv[0] made absolute against the current directory.
std::string programPath(const char* argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::absolute(argv0, error).string() : self.string();
}

// An empty iniFile in the arguments means no /i was given, so the default is derived from the
// program's location.
std::string iniFileOf(const catlink::CatlinkArguments& arguments, const char* argv0) {
    return arguments.iniFile.empty() ? catlink::defaultCatlinkIni(programPath(argv0))
                                     : arguments.iniFile;
}

// A run started by PartSmart: never a window, every problem on stderr and in the
// log beside the INI file. Whatever is not done keeps the request for another run.
int runBatch(const catlink::CatlinkArguments& arguments, const std::string& iniFile,
             const std::string& workingDir) {
    // The folder has to exist before the presenter opens catlink.log in it. An error from creating
    // it is not reported here.
    std::error_code ignored;
    fs::create_directories(fs::path(iniFile).parent_path(), ignored);
    catlink::BatchPresenter presenter((fs::path(iniFile).parent_path() / "catlink.log").string());
    // Installed before the settings are read, so that every message raised from here on goes
    // through this presenter.
    runtime::installPresenter(&presenter);
    std::string problem;
    const catlink::CatlinkSettings settings =
        catlink::readCatlinkSettings(iniFile, workingDir, problem);
    if (!problem.empty()) {
        presenter.present({"catlink", problem + " The request " + arguments.request + " is kept."});
        return 2;
    }
    try {
        // Batch mode passes an empty window-state INI, whereas runFrame passes the default one.
        // The delete rules are registered after startup and before the request runs.
        catlink::startCatlink(settings, workingDir, {});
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

// Needs the QApplication that main builds before calling it. A settings problem is shown as a
// critical dialog instead of being logged. The procedures and windows are registered only after
// startCatlink succeeds, and the frame is built after all of them. The return value is the event
// loop's exit code.
int runFrame(const std::string& iniFile, const std::string& workingDir) {
    coreui::QtMessagePresenter presenter;
    runtime::installPresenter(&presenter);
    std::string problem;
    const auto settings = catlink::readCatlinkSettings(iniFile, workingDir, problem);
    if (!problem.empty()) {
        presenter.present(
            {"SYSTEM FILE ERROR", problem, runtime::Ok, runtime::Ok, runtime::Icon::Critical});
        return 2;
    }
    try {
        catlink::startCatlink(settings, workingDir, core::defaultWindowStateIni());
    } catch (const runtime::ProgramEnd&) {
        return 2;
    }
    documents::registerDeleteRules();
    coreui::registerFrameProcedures();
    documentsui::registerContactProcedures();
    linkedui::registerLinkedProcedures();
    catlinkui::registerManufacturerWindows(catlinkui::FormLabels::Catlink);
    catlinkui::CatlinkFrame frame;
    frame.show();
    return QApplication::exec();
}

} // namespace

constexpr const char* kUsage = "usage: catlink [REQUEST RESPONSE] [/i INIFILE]";

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --version and --help are only recognised when they are the sole argument. Any other
    // combination is passed to the parser.
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "catlink " << PRICEDEX_VERSION << '\n';
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << '\n';
        return 0;
    }
    const auto arguments = catlink::parseCatlinkArguments(args);
    // An empty result means the arguments could not be understood.
    if (!arguments) {
        std::cerr << kUsage << '\n';
        return 1;
    }
    const std::string workingDir = fs::current_path().string();
    const std::string iniFile = iniFileOf(*arguments, argv[0]);
    switch (arguments->mode) {
    case catlink::CatlinkArguments::Nothing:
        return 0;
    case catlink::CatlinkArguments::Run:
        return runBatch(*arguments, iniFile, workingDir);
    case catlink::CatlinkArguments::Frame:
        break;
    }
    // Only the window mode creates a QApplication, so a batch run never starts Qt.
    QApplication app(argc, argv);
    return runFrame(iniFile, workingDir);
}
