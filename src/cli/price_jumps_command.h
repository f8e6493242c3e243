#pragma once

#include "cli/command.h"

namespace cli {

// price-jumps PRICEFILE [--import N] [--percent P]: the list and cost prices that an
// import (the newest when not named) moved by more than P per cent either way, as CSV
// on stdout, the largest move first: CODE,FIELD,OLD,NEW,PERCENT ("new" for a price
// that was 0). P defaults to [History] ReportPercent (10).
class PriceJumpsCommand : public Command {
public:
    std::string name() const override { return "price-jumps"; }
    std::string usage() const override {
        return "price-jumps PRICEFILE [--import N] [--percent P]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
