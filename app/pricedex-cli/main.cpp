/*
 * Hands the arguments (without the program name) and both output streams to runCommandLine.
 */
#include "cli/command.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return cli::runCommandLine(args, {std::cout, std::cerr});
}
