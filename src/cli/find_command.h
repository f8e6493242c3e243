#pragma once

#include "cli/command.h"

namespace cli {

// find TEXT [--limit N]: the parts of every price file of the data folder whose code
// starts with TEXT or whose description has a word starting with each word of TEXT, as
// the Find Part window lists them, as CSV on stdout.
class FindCommand : public Command {
public:
    std::string name() const override { return "find"; }
    std::string usage() const override { return "find TEXT [--limit N]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
