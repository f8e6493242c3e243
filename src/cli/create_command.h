#pragma once

#include "cli/command.h"

namespace cli {

// create PRICEFILE: a new price file with its six tables and the default settings.
class CreateCommand : public Command {
public:
    std::string name() const override { return "create"; }
    std::string usage() const override { return "create PRICEFILE"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
