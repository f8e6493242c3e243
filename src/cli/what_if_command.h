#pragma once

#include "cli/command.h"

namespace cli {

// what-if PRICEFILE [--markup CODE:RATE]... [--discount CODE:RATE]... [--tax CODE:RATE]...:
// what the rates would do to every part, nothing written. Prints "parts N changed C",
// per sell "sell S mean M largest L", then the parts whose sell 1 moves most as CSV
// CODE,OLD,NEW,PERCENT.
class WhatIfCommand : public Command {
public:
    std::string name() const override { return "what-if"; }
    std::string usage() const override {
        return "what-if PRICEFILE [--markup CODE:RATE]... [--discount CODE:RATE]... [--tax "
               "CODE:RATE]...";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
