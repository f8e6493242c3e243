#pragma once

#include <string>

namespace catlink {

// What a request run came to.
struct RunOutcome {
    int inquiries = 0;  // response blocks written
    int orders = 0;     // orders made from pick lists
    int orderLines = 0; // lines added to them
    std::string error;  // why the run could not be done; empty when it was
};

// Runs PartSmart's request file: price inquiries answered into `responseFile`
// (created when missing, "$V 4" first when empty), pick lists turned into orders
// (`taxCert` on each), and the request file deleted at the end. Problems with single
// lines and records go through the message presenter and the run goes on.
RunOutcome runRequest(const std::string& requestFile, const std::string& responseFile,
                      const std::string& taxCert);

} // namespace catlink
