#include "cli/demo_command.h"

#include "core/demo_catalogue.h"

#include <filesystem>
#include <ostream>

namespace cli {

int DemoCommand::run(const std::vector<std::string>& args, Streams streams) {
    std::size_t parts = 3000;
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--parts" && i + 1 < args.size()) {
            try {
                parts = std::stoul(args[++i]);
            } catch (const std::exception&) {
                streams.err << "--parts needs a number\n";
                return kRefused;
            }
        } else if (path.empty()) {
            path = args[i];
        } else {
            streams.err << "usage: pricedex-cli " << usage() << '\n';
            return kRefused;
        }
    }
    if (path.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        streams.err << path << " already exists; it was left as it is\n";
        return kRefused;
    }
    const store::Status status = core::writeDemoPriceFile(path, core::makeDemoCatalogue(parts));
    if (!status) {
        streams.err << "cannot write " << path << ": " << status.text << '\n';
        return kError;
    }
    return kDone;
}

} // namespace cli
