#pragma once

#include "cli/command.h"

namespace cli {

// send-orders DOCNO... [--finalise] [--retransmit]: sends the orders as "&Send" sends
// tagged orders (the last one names the supplier the others must share). An open
// order is finalised only with --finalise, a transmitted one sent again only with
// --retransmit. One line per order: "sent DOCNO FILE" or "skipped DOCNO REASON";
// exit 0 when every order was sent, 2 when a file, program or table failed, else 1.
class SendOrdersCommand : public Command {
public:
    std::string name() const override { return "send-orders"; }
    std::string usage() const override {
        return "send-orders DOCNO... [--finalise] [--retransmit]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
