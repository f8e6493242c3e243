#pragma once

#include "cli/command.h"

namespace cli {

// init-data: sets up the data folder (--data DIR, made when missing) as start-up
// does: older system files converted, the control record created or corrected, the
// standard link definitions and document types added, and every other system file
// created empty. Prints the system files the folder now holds, one per line.
class InitDataCommand : public Command {
public:
    std::string name() const override { return "init-data"; }
    std::string usage() const override { return "init-data [--data DIR]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
