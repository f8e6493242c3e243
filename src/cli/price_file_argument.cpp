#include "cli/price_file_argument.h"

#include "cli/command.h"
#include "pricefile/price_file_upgrade.h"

#include <ostream>

namespace cli {

int usePriceFileArgument(const std::string& path, std::ostream& err) {
    std::string why;
    switch (core::checkPriceFile(path, why)) {
    case core::PriceFileProblem::None:
        break;
    case core::PriceFileProblem::SystemFile:
    case core::PriceFileProblem::NotAPriceFile:
        err << why << '\n';
        return kRefused;
    case core::PriceFileProblem::Missing:
    case core::PriceFileProblem::Unreadable:
        err << why << '\n';
        return kError;
    }
    if (core::hasEarlierLayout(path)) {
        if (const store::Status upgraded = core::upgradePriceFile(path, {}); !upgraded) {
            err << "upgrading " << path << ": " << upgraded.text << '\n';
            return kError;
        }
    }
    return kDone;
}

} // namespace cli
