#pragma once

#include <string>

namespace importui {

// Every import window refuses a source that is no text list (a folder, binary data,
// no record) with these words: "FILE ERROR" and why.
void showSourceProblem(const std::string& problem);
// Whether the file at `path` is a text list to read; says why not when it is not.
bool isTextList(const std::string& path);

} // namespace importui
