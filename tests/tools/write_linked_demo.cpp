// Writes linked-program demo data for the windows, tests and benchmarks:
//   write-linked-demo korvo|torquely FOLDER [ITEMS] [--link]
// With --link, the data folder of pricedex.ini in the working directory (set up as
// the program's first start does) is linked to it: the practice definition of that
// program points to FOLDER and becomes the active link.
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked_demo.h"
#include "pricefile/app_paths.h"
#include "pricefile/open_table.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The practice definitions of the standard ones.
constexpr std::int32_t kTorquelyPractice = 102;
constexpr std::int32_t kKorvoPractice = 104;

bool linkDemo(bool korvo, const std::string& folder) {
    core::startUp(std::filesystem::current_path().string(), core::defaultWindowStateIni(),
                  core::StartupSteps{{}, {}, {linked::ensureLinkRecords}});
    core::TableContext context;
    core::OpenedTable<linked::LnkRecord> lnk(context, core::systemTableName("LNK_FILE"),
                                             linked::lnkLayout());
    lnk.record.ID = korvo ? kKorvoPractice : kTorquelyPractice;
    if (!lnk.get(lnk.key("K_ID"))) return false;
    lnk.record.DATAPATH =
        testsupport::linkDataPath(std::filesystem::absolute(folder).lexically_normal().string());
    return lnk.put() && linked::linkTo(lnk.record);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool link = !args.empty() && args.back() == "--link";
    if (link) args.pop_back();
    const std::string kind = args.empty() ? "" : args[0];
    std::size_t items = 50'000;
    if (args.size() > 2) {
        const std::string& text = args[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), items);
        if (error != std::errc() || end != text.data() + text.size() || items == 0 ||
            items > 5'000'000) {
            std::cerr << "ITEMS must be a number from 1 to 5000000\n";
            return 1;
        }
    }
    if ((kind != "korvo" && kind != "torquely") || args.size() < 2 || args.size() > 3) {
        std::cerr << "usage: write-linked-demo korvo|torquely FOLDER [ITEMS] [--link]\n";
        return 1;
    }
    const store::Status status = kind == "korvo" ? testsupport::writeKorvoDemo(args[1], items)
                                                 : testsupport::writeTorquelyDemo(args[1], items);
    if (!status) {
        std::cerr << "write-linked-demo: " << status.text << "\n";
        return 2;
    }
    runtime::StderrPresenter presenter;
    runtime::installPresenter(&presenter);
    if (link && !linkDemo(kind == "korvo", args[1])) return 2;
    return 0;
}
