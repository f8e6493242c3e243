/*
 * Splits the command line into at most two file names and an optional INI file, drops a leading
 * program name, and picks the mode from how many files remain.
 */
#include "catlink/catlink_arguments.h"

#include <algorithm>
#include <cctype>

namespace catlink {
namespace {

// A first argument naming the program itself (as some launchers pass it, with or
// without the extension it once had) is not a request.
constexpr std::string_view kProgramName = "catlink";

// Compares without regard to case, on the last path part only, so "C:\Tools\CATLINK.EXE" and
// "/usr/bin/catlink" both match.
bool isProgramName(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto slash = text.find_last_of("/\\");
    if (slash != std::string::npos) text = text.substr(slash + 1);
    return text == kProgramName || text == std::string(kProgramName) + ".exe";
}

} // namespace

std::optional<CatlinkArguments> parseCatlinkArguments(const std::vector<std::string>& args) {
    CatlinkArguments parsed;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "/i" || arg == "/I" || arg == "-i") {
            // A switch given as the last argument has no file to take, so the whole command line
            // is refused.
            if (i + 1 >= args.size()) return std::nullopt;
            parsed.iniFile = args[++i];
        } else {
            files.push_back(arg);
        }
    }
    // Only the first file is checked, after the switch pairs are taken out, so the name is dropped
    // even when it comes after an /i pair.
    if (!files.empty() && isProgramName(files.front())) files.erase(files.begin());
    if (files.size() > 2) return std::nullopt;
    if (files.empty()) return parsed;
    parsed.request = files[0];
    parsed.mode = CatlinkArguments::Nothing;
    if (files.size() == 2) {
        parsed.response = files[1];
        parsed.mode = CatlinkArguments::Run;
    }
    return parsed;
}

} // namespace catlink
