#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace cli {

// Exit codes of every command.
enum ExitCode : int { kDone = 0, kRefused = 1, kError = 2 };

// Where a command writes: data to `out`, messages to `err`.
struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// One command of pricedex-cli: `pricedex-cli NAME ARGS...`.
class Command {
public:
    virtual ~Command() = default;
    virtual std::string name() const = 0;
    virtual std::string usage() const = 0;
    // Runs with the arguments after the command's name; returns an ExitCode.
    virtual int run(const std::vector<std::string>& args, Streams streams) = 0;
};

std::vector<std::unique_ptr<Command>> allCommands();

// The whole command line (without the program name): picks the command, runs it,
// and turns a program-ending message into exit code 2.
int runCommandLine(const std::vector<std::string>& args, Streams streams);

} // namespace cli
