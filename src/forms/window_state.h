#pragma once

#include <optional>
#include <string>
#include <vector>

namespace core {

// Where a window stood when it last closed, kept per procedure name in the
// window-state INI file ("XPosit", "YPosit", "Width", "Height", "Maximize").
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

// The placement to restore: position (and, for a resizable window, size) only
// when every value needed is non-zero; `maximized` from "Maximize" = "Yes".
struct RestoredPlacement {
    std::optional<WindowPlacement> geometry;
    bool maximized = false;
};
RestoredPlacement readPlacement(const std::string& iniPath, const std::string& procedure,
                                bool resizable);
// Stores the placement of a window that closes (not called for a minimised one).
bool writePlacement(const std::string& iniPath, const std::string& procedure,
                    const WindowPlacement& placement);

// The column layout of a list: the user's stored layout while the built-in one is
// unchanged; when the built-in layout changed, it is remembered and used.
std::string chooseListFormat(const std::string& iniPath, const std::string& procedure,
                             const std::string& listName, const std::string& builtIn);
bool storeListFormat(const std::string& iniPath, const std::string& procedure,
                     const std::string& listName, const std::string& current);

// The folder a file dialog last chose a file of `kind` in ("[Folders]" of the
// window-state INI file), empty when none was chosen yet or it no longer exists.
std::string rememberedFolder(const std::string& iniPath, const std::string& kind);
// Remembers the folder of `chosen` (a file, or a folder itself) for `kind`.
bool rememberFolder(const std::string& iniPath, const std::string& kind, const std::string& chosen);
// The column widths of a list as its format string ("120,240,80"), and back: nullopt
// when the text does not hold `columns` widths of at least one pixel.
std::string columnWidthsFormat(const std::vector<int>& widths);
std::optional<std::vector<int>> columnWidthsFrom(const std::string& format, std::size_t columns);

} // namespace core
