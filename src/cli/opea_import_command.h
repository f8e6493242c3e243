#pragma once

#include "cli/command.h"

namespace cli {

// import-opea PATH --into PRICEFILE [--remove-spaces]: a supplier's delivery (a
// folder, an archive or a data file) into a price file, as the delivery window
// imports from a fixed disk; ends with "files F read N added A replaced R skipped S".
class ImportOpeaCommand : public Command {
public:
    std::string name() const override { return "import-opea"; }
    std::string usage() const override {
        return "import-opea PATH --into PRICEFILE [--remove-spaces]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
