#pragma once

#include "cli/command.h"

namespace cli {

// imports PRICEFILE: the imports into a price file, newest first, one line each:
// ID, state, started, ended, read, added, replaced, skipped, source (tab-separated).
// "running" and "undoing" are runs going on now; "interrupted" is an import and
// "part-undone" an undo that ended before it finished. Writes nothing.
class ImportsCommand : public Command {
public:
    std::string name() const override { return "imports"; }
    std::string usage() const override { return "imports PRICEFILE"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

// undo-import PRICEFILE [ID] [--force]: puts back what an import (the newest not
// undone when no ID is given) changed. Parts changed since by someone else are left
// and listed (exit 1) unless --force. An import still running, or being undone by
// another run, is refused (exit 1) and the file left as it was.
class UndoImportCommand : public Command {
public:
    std::string name() const override { return "undo-import"; }
    std::string usage() const override { return "undo-import PRICEFILE [ID] [--force]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
