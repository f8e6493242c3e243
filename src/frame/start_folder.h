#pragma once

#include <optional>
#include <string>

namespace core {

// The folder the program runs in (its pricedex.ini, DATA/ and work files). The folder
// it was started from when that holds pricedex.ini, or is neither the user's home nor
// "/" (a working folder of its own, as always); else, for a program started from the
// desktop menu, the data folder chosen at the first start. None: ask for one.
std::optional<std::string> startFolder(const std::string& startedFrom, const std::string& home,
                                       const std::string& windowStateIni);

// The data folder remembered in `windowStateIni` by the first start, when it still
// holds its pricedex.ini.
std::optional<std::string> rememberedStartFolder(const std::string& windowStateIni);

// The folder a first start offers: pricedex under the user's documents folder.
std::string offeredDataFolder();

// Makes `folder` this user's shared data folder: created when missing, given a
// pricedex.ini naming it when it has none (another station's is kept), and remembered
// in the window-state INI for the next start. The reason when it cannot; empty when done.
std::string adoptDataFolder(const std::string& folder, const std::string& windowStateIni);

} // namespace core
