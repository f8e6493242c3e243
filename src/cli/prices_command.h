#pragma once

#include "cli/command.h"

namespace cli {

// prices PRICEFILE [--code CODE]... [--no-matrix] [--follow]: the 23 computed values
// of every part (or of the given parts) as CSV on stdout, in part-code order. With
// --follow, each code gives the part that replaces it in the end, with the chain it
// came through in a last column SUPERSEDED_FROM.
class PricesCommand : public Command {
public:
    std::string name() const override { return "prices"; }
    std::string usage() const override { return "prices PRICEFILE [--code CODE]... [--no-matrix] [--follow]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
