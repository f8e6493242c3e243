#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace import {

// Whether a file name matches a mask such as "*.DAT" or "Dosproc*.*", without regard
// to case, as on the system the delivery formats come from: '*' stands for any run
// of characters, '?' for one, and "*.*" (or a mask ending ".*") also takes a name
// without an extension.
bool matchesMask(std::string_view name, std::string_view mask);

// The regular files of `folder` whose names match `mask`, as full paths in the order
// of their names compared without regard to case. Empty when the folder cannot be read.
std::vector<std::string> listMatching(const std::string& folder, std::string_view mask);

// The extension of `path` in upper case, without its dot ("ZIP"); empty when none.
std::string upperExtension(const std::string& path);

} // namespace import
