// A request of any bytes run as PartSmart starts catlink, on a data folder with a Honda
// price file of two parts and its manufacturer row, put back as it was before each run
// so that the orders of earlier runs do not pile up.
#include "catlink/batch_presenter.h"
#include "catlink/catlink_settings.h"
#include "catlink/request_run.h"
#include "cli/command.h"
#include "documents/document_rules.h"
#include "fuzz_input.h"
#include "runtime/messages.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Messages answered as a run started by PartSmart answers them, but not written: problems
// with single parts are the run's business, not the fuzzer's output.
class QuietPresenter : public runtime::MessagePresenter {
public:
    runtime::Button present(const runtime::Message& message) override {
        return catlink::batchAnswer(message);
    }
};

const fs::path base = fuzzPath("catlink");
const fs::path dataFolder = base / "DATA";
const fs::path saved = base / "saved";
const fs::path work = base / "work";

void sql(const fs::path& file, const std::string& statement) {
    if (std::system(("sqlite3 '" + file.string() + "' \"" + statement + "\"").c_str()) != 0)
        std::abort();
}

void command(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    if (cli::runCommandLine(args, {out, err}) != cli::kDone) std::abort();
}

void makeDataFolder() {
    const fs::path honda = dataFolder / "HONDA.TPS";
    command({"init-data", "--data", dataFolder.string()});
    command({"create", honda.string(), "--data", dataFolder.string()});
    sql(honda, "INSERT INTO TAX_FILE (CODE, RATE) VALUES ('*', 10)");
    sql(honda, "INSERT INTO MKU_FILE (CODE, RATE, SELL2RATE) VALUES ('*', 0, 10)");
    sql(honda, "INSERT INTO CAT_FILE (CODE, DESC, LIST, COST, SUPER, SPARE, TAX_CODE, "
               "MARKUP_CODE) VALUES ('12345-ABC', 'FILTER', 12.3, 4.35, '', '', '*', '*'), "
               "('OLD-1', 'OLD PART', 19.99, 10, 'NEW-1', 'H000010000', '*', '*')");
    sql(dataFolder / "OEM-FILE.TPS",
        "INSERT INTO OEM_FILE (ID, CODE, SUPPID, NAME, DB_NAME) VALUES "
        "(1, 'HOND', '7', 'HONDA PARTS', '" +
            honda.string() + "')");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QuietPresenter presenter;
    runtime::installPresenter(&presenter);
    fs::remove_all(base);
    std::atexit([] { fs::remove_all(base); });
    fs::create_directories(work);
    makeDataFolder();
    const std::string ini = (base / "catlink.ini").string();
    std::ofstream(ini) << "[DATA]\nDATAPATH=" << dataFolder.string() << "\n";
    std::string problem;
    const auto settings = catlink::readCatlinkSettings(ini, work.string(), problem);
    if (!problem.empty()) std::abort();
    catlink::startCatlink(settings, work.string(), {});
    documents::registerDeleteRules();
    fs::copy(dataFolder, saved, fs::copy_options::recursive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::remove_all(dataFolder);
    fs::copy(saved, dataFolder, fs::copy_options::recursive);
    const fs::path request = work / "REQ.TXT";
    const fs::path response = work / "RESP.TXT";
    fs::remove(response);
    fs::rename(writeInput(data, size, "request"), request);
    try {
        catlink::runRequest(request.string(), response.string(), "CERT9");
    } catch (const runtime::ProgramEnd&) {
        // A store that cannot go on ends the run as it ends catlink.
    }
    fs::remove(request);
    return 0;
}
