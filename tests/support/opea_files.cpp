/*
 * Builds fixed-width lines of a delivery file. Each field is cut or padded to its width by the two
 * helpers, text on the left and numbers on the right, and crlfLines joins the lines into one file
 * body.
 */
#include "support/opea_files.h"

namespace testsupport {
namespace {

// Longer text is cut and shorter text padded with spaces, e.g. "AB" at width 4 gives "AB  ".
std::string left(const std::string& text, std::size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, ' ');
    return field;
}

// Pads on the left only, so text longer than width is kept whole and the line grows past its fixed
// length.
std::string right(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

} // namespace

std::string opeaRecord(const std::string& code, const std::string& desc, const std::string& list,
                       const std::string& sell, const std::string& disc, const std::string& super) {
    return "STHL261209" + left(code, 20) + left(desc, 35) + right(list, 10) + right(sell, 10) +
           left(disc, 2) + left(super, 20) + "N1Y0002ENG SP1     ";
}

std::string opeaNote(const std::string& code, const std::string& text) {
    return "STHL261209" + left(code, 20) + "01" + "N" + left(text, 65);
}

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace testsupport
