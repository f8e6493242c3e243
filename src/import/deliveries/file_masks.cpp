/*
 * Matches file names against masks without regard to case, and lists the regular files of a folder
 * that match in case-blind name order. listMatching walks the folder and keeps each entry that is
 * a regular file and no link and whose name passes matchesMask. It sorts pairs of upper-cased name
 * and path so that the order ignores case. matchesMask tries the glob first, then lets a mask
 * ending ".*" take a name with no dot.
 */
#include "import/deliveries/file_masks.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace import {
namespace {

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string upperText(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upper);
    return result;
}

// Glob matching with backtracking over the last '*' only, which is enough for
// linear time on these short names.
bool globMatch(std::string_view name, std::string_view mask) {
    // starMask holds the last '*' met in the mask and starName the name position it was last tried
    // at; on a mismatch the star takes one more character. "A*C" against "ABC": 'A' matches, '*'
    // records n=1, 'C' fails on 'B', backtracking sets n=2, then 'C' matches.
    std::size_t n = 0, m = 0, starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || upper(mask[m]) == upper(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the mask's end match the empty rest, so "AB*" takes "AB".
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
    if (globMatch(name, mask)) return true;
    // "NAME.*" takes "NAME" too.
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
           name.find('.') == std::string_view::npos &&
           globMatch(name, mask.substr(0, mask.size() - 2));
}

std::vector<std::string> listMatching(const std::string& folder, std::string_view mask) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> found; // upper-case name, path
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (it->is_regular_file(typeError) && !it->is_symlink(typeError) && matchesMask(name, mask))
            found.emplace_back(upperText(name), it->path().string());
    }
    // Pairs order by upper-cased name first; names equal but for case fall back to their paths.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& entry : found)
        paths.push_back(std::move(entry.second));
    return paths;
}

std::string upperExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Drops the dot that std::filesystem keeps on an extension.
    if (!extension.empty()) extension.erase(0, 1);
    return upperText(extension);
}

} // namespace import
