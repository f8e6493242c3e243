/*
 * Sends the orders named on the command line. run() turns --finalise and --retransmit into fixed
 * answers to the questions documents::sendOrders asks, using the remote settings. It then prints
 * one line per outcome and folds all the outcomes into a single exit code.
 */
#include "cli/send_orders_command.h"

#include "cli/number_argument.h"
#include "documents/order_sending.h"

#include <ostream>

namespace cli {

namespace {

struct SendRequest {
    std::vector<std::int64_t> docnos;
    bool finalise = false, retransmit = false;
};

bool parse(const std::vector<std::string>& args, SendRequest& request) {
    for (const std::string& arg : args) {
        std::int64_t docno = 0;
        if (arg == "--finalise")
            request.finalise = true;
        else if (arg == "--retransmit")
            request.retransmit = true;
        else if (readNumber<std::int64_t>(arg, docno, 1, 9'999'999))
            request.docnos.push_back(docno);
        else
            return false;
    }
    return !request.docnos.empty();
}

// A message box's text on one line.
std::string oneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const char shown = c == '\n' ? ' ' : c;
        // Newlines become spaces, and a space is kept only after a non-space, so runs collapse and
        // leading spaces drop. For example, "a\n\n b " becomes "a b " here and "a b" after the
        // trim below.
        if (shown != ' ' || (!line.empty() && line.back() != ' ')) line += shown;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

} // namespace

int SendOrdersCommand::run(const std::vector<std::string>& args, Streams streams) {
    SendRequest request;
    if (!parse(args, request)) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    const bool finalise = request.finalise, retransmit = request.retransmit;
    const std::vector<std::int64_t>& docnos = request.docnos;
    // Each question gets the same answer for every order, whatever it is passed.
    const documents::SendAnswers answers{[finalise](const auto&) { return finalise; },
                                         [retransmit](const auto&) { return retransmit; }};
    core::TableContext context;
    int exitCode = kDone;
    for (const auto& outcome :
         documents::sendOrders(context, docnos, answers, documents::remoteSettings())) {
        if (outcome.sent)
            streams.out << "sent " << outcome.docno << ' ' << outcome.file << '\n';
        else
            streams.out << "skipped " << outcome.docno << ' ' << oneLine(outcome.reason) << '\n';
        // Why an order did not go, or what went wrong after it went, is a message too.
        if (!outcome.reason.empty())
            streams.err << outcome.docno << ": " << oneLine(outcome.reason) << '\n';
        // A failure sets kError, which is never lowered again. A skip only turns kDone into
        // kRefused, so it never hides a failure.
        if (outcome.failed)
            exitCode = kError;
        else if (!outcome.sent && exitCode == kDone)
            exitCode = kRefused;
    }
    return exitCode;
}

} // namespace cli
