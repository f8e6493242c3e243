#pragma once

#include <optional>
#include <string>
#include <vector>

namespace catlink {

// catlink [REQUEST [RESPONSE]] [/i INIFILE | -i INIFILE]
struct CatlinkArguments {
    std::string request, response, iniFile;
    // With a request and a response: run it; with a request alone: end at once;
    // with neither (or the program's own name as the request): open the frame.
    enum Mode { Frame, Run, Nothing } mode = Frame;
};

// nullopt when the arguments cannot be read (an /i without a file, a third file).
std::optional<CatlinkArguments> parseCatlinkArguments(const std::vector<std::string>& args);

} // namespace catlink
