#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace documents {

// The questions sending asks; the order list answers with message boxes, the command
// line with its flags.
struct SendAnswers {
    std::function<bool(const OrhRecord&)> finalise;   // an open order: finalise it now?
    std::function<bool(const OrhRecord&)> retransmit; // already transmitted: send it again?
};

// The outside remote-communication programs that transmit industry-format orders.
struct RemoteSettings {
    std::string folder;    // holds awapi.exe and AWLOADER.EXE, with a trailing "/"
    bool testMode = false; // [Orders] TestOrders = 1
    int waitSeconds = 15;  // after awapi.exe ran
};
// From the program INI file: [MAIN] ABREMOTE, [Orders] TestOrders and RemoteWaitSeconds.
RemoteSettings remoteSettings();

// Why a send stopped, as the message box shows it.
struct SendStop {
    std::string title, text;
};

struct SendOutcome {
    std::int64_t docno = 0;
    bool sent = false;
    std::string file;       // the order file written
    std::string reason;     // why it was not sent, or what went wrong after it was
    std::string title;      // the title `reason` is shown under
    bool failed = false;    // a file, program or table failed: not a refusal
    bool hazardous = false; // stopped by the hazardous-goods check: set back to open
};

// Sends orders `docnos` (the tag list in order; the last one names the supplier
// the others must share; a single order is sent on its own): each is finalised as
// the answers allow, checked for hazardous goods by air, and written in its
// supplier's format; industry-format files go through the remote programs, whose
// loader starts once after the last order. An order is marked transmitted only once
// its file was written whole (and, for the industry format, handed over); a send
// that stops leaves it finalised but unsent, and its order file as it was.
std::vector<SendOutcome> sendOrders(core::TableContext& context,
                                    const std::vector<std::int64_t>& docnos,
                                    const SendAnswers& answers, const RemoteSettings& remote);

// The remote transmission of `orderFile`, a ".SND" file: the folder's old copies
// renewed, awapi.exe run on it and waited for, and the loader started when `last`.
// Why not, when it was not handed over.
std::optional<SendStop> runRemoteTransmission(const RemoteSettings& remote,
                                              const std::string& orderFile, bool last);

} // namespace documents
