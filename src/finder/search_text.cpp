/*
 * Normalises typed text for the part search, giving a code form for comparing codes and a word
 * list for matching descriptions.
 */
#include "finder/search_text.h"

#include <cctype>

namespace finder {
namespace {

bool wordCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Any byte of 0x80 or above counts as a letter, so multibyte characters stay inside words.
    return byte >= 0x80 || std::isalnum(byte);
}

} // namespace

std::string searchCode(std::string_view text) {
    std::string code;
    for (const char c : text)
        if (c != ' ' && c != '-' && c != '.')
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}

std::vector<std::string> searchWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (wordCharacter(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    // The last word has no separator after it to end it.
    if (!word.empty()) words.push_back(word);
    return words;
}

} // namespace finder
