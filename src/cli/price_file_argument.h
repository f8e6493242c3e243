#pragma once

#include <iosfwd>
#include <string>

namespace cli {

// An existing price file named on the command line, checked without changing it:
// kDone when it may be used; kRefused (a system file, another program's database)
// or kError (missing, unreadable) after saying why on `err`. A price file of the
// earlier layout is upgraded first, as the open step does.
int usePriceFileArgument(const std::string& path, std::ostream& err);
// The same check for a command that must not change the file: a price file of the
// earlier layout is refused instead of upgraded.
int checkPriceFileUnchanged(const std::string& path, std::ostream& err);
// Only whether `path` is a price file there, of either layout, before the source is
// looked at; usePriceFileArgument() follows once the source is found fit.
int checkPriceFileThere(const std::string& path, std::ostream& err);

} // namespace cli
