/*
 * Builds the path of a new price file from a typed name with spaces trimmed from both ends. A name
 * containing '/' is used as given; any other name goes under DATA in the working directory. ".TPS"
 * is appended when the name has no extension.
 */
#include "core/price_file_location.h"

#include "core/app_paths.h"
#include "runtime/text_encoding.h"

#include <filesystem>

namespace core {

std::string newPriceFilePath(const std::string& name, const std::string& workingDir) {
    std::string trimmed = runtime::rightTrimmed(name);
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    if (trimmed.empty()) return {};
    std::filesystem::path path =
        trimmed.find('/') != std::string::npos
            ? std::filesystem::path(trimmed)
            : std::filesystem::path(withTrailingSeparator(workingDir) + "DATA") / trimmed;
    if (!path.has_extension()) path += ".TPS";
    return path.string();
}

} // namespace core
