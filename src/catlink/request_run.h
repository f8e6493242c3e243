#pragma once

#include <string>
#include <vector>

namespace catlink {

// What a request run came to.
struct RunOutcome {
    int inquiries = 0;                 // response blocks written
    int orders = 0;                    // orders made from pick lists
    int orderLines = 0;                // lines added to them
    std::vector<std::string> failures; // pick lists that could not be stored, and why
    std::string error;                 // why the run could not be done; empty when it was
};

// Runs PartSmart's request file: price inquiries answered into `responseFile`
// (created when missing, "$V 4" first when empty), each pick list made an order,
// whole (`taxCert` on each), and the request file deleted at the end. A request cut
// short is not run at all; a pick list that cannot be stored keeps the request (a
// second run makes no order twice). Either sets `error`. Problems with single parts
// go through the message presenter and the run goes on.
RunOutcome runRequest(const std::string& requestFile, const std::string& responseFile,
                      const std::string& taxCert);

} // namespace catlink
