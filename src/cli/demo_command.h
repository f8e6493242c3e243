#pragma once

#include "cli/command.h"

namespace cli {

// demo PRICEFILE [--parts N]: a price file of generated parts (codes, notes,
// supersessions) with code tables and a price matrix, to try the program on; the
// working directory is set up to open it in the catalogue list at the next start.
class DemoCommand : public Command {
public:
    std::string name() const override { return "demo"; }
    std::string usage() const override { return "demo PRICEFILE [--parts N]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;

private:
    static int prepareDemoDirectory(const std::string& priceFile, Streams streams);
};

} // namespace cli
