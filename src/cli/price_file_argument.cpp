/*
 * Turns the result of the shared price-file check into the CLI exit codes. A system file or
 * another program's database is refused, a missing or unreadable file is an error, and only a
 * clean check lets the command go on. The three entry points differ only in how they treat a file
 * in the earlier layout: they accept it, refuse it, or upgrade it in place before use.
 */
#include "cli/price_file_argument.h"

#include "cli/command.h"
#include "pricefile/price_file_upgrade.h"

#include <ostream>

namespace cli {

namespace {

// kDone, or the refusal after saying why.
int checkProblem(const std::string& path, std::ostream& err) {
    std::string why;
    switch (core::checkPriceFile(path, why)) {
    case core::PriceFileProblem::None:
        return kDone;
    case core::PriceFileProblem::SystemFile:
    case core::PriceFileProblem::NotAPriceFile:
        err << why << '\n';
        return kRefused;
    case core::PriceFileProblem::Missing:
    case core::PriceFileProblem::Unreadable:
        break;
    }
    // Missing and Unreadable fall through to here, as would any value outside the listed cases, so
    // they end as kError rather than kRefused.
    err << why << '\n';
    return kError;
}

} // namespace

int checkPriceFileThere(const std::string& path, std::ostream& err) {
    return checkProblem(path, err);
}

int checkPriceFileUnchanged(const std::string& path, std::ostream& err) {
    if (const int problem = checkProblem(path, err); problem != kDone) return problem;
    if (core::hasEarlierLayout(path)) {
        err << path << " has the earlier layout; open it once to convert it\n";
        return kRefused;
    }
    return kDone;
}

int usePriceFileArgument(const std::string& path, std::ostream& err) {
    if (const int problem = checkProblem(path, err); problem != kDone) return problem;
    if (core::needsUpgrade(path)) {
        if (const store::Status upgraded = core::upgradePriceFile(path, {}); !upgraded) {
            err << "upgrading " << path << ": " << upgraded.text << '\n';
            return kError;
        }
    }
    return kDone;
}

} // namespace cli
