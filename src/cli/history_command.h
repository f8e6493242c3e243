#pragma once

#include "cli/command.h"

namespace cli {

// history PRICEFILE --code CODE: the price changes of one part as CSV on stdout,
// oldest first: CHANGED,SOURCE,STATION,FIELD,OLD,NEW.
class HistoryCommand : public Command {
public:
    std::string name() const override { return "history"; }
    std::string usage() const override { return "history PRICEFILE --code CODE"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
