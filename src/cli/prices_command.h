#pragma once

#include "cli/command.h"

namespace cli {

// prices PRICEFILE [--code CODE]... [--no-matrix]: the 23 computed values of every
// part (or of the given parts) as CSV on stdout, in part-code order.
class PricesCommand : public Command {
public:
    std::string name() const override { return "prices"; }
    std::string usage() const override { return "prices PRICEFILE [--code CODE]... [--no-matrix]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
