/*
 * Runs the create command: it takes exactly one path, refuses a file that is already there, and
 * otherwise has core::createPriceFile make it, turning each outcome into kRefused, kError or
 * kDone.
 */
#include "cli/create_command.h"

#include "pricefile/price_file.h"
#include "store/data_file.h"

#include <filesystem>
#include <ostream>

namespace cli {

int CreateCommand::run(const std::vector<std::string>& args, Streams streams) {
    if (args.size() != 1) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    const std::string& path = args[0];
    // Checked first, so an existing file is never overwritten.
    if (store::DataFile::exists(path)) {
        streams.err << path << " already exists; it was left as it is\n";
        return kRefused;
    }
    if (const store::Status made = core::createPriceFile(path); !made) {
        streams.err << "File Creation Error: " << path << ": " << made.text << '\n';
        return kError;
    }
    return kDone;
}

} // namespace cli
