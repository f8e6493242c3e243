#pragma once

#include <optional>
#include <string>

namespace core {

// A numeric entry as its form declares it: the caption messages name it by, the
// picture it is typed and shown in, and the values a dealer can mean. A bound left
// out is the picture's own: what it can show without '#'.
struct NumberField {
    std::string caption;
    std::string picture;
    std::optional<double> low{};
    std::optional<double> high{};
};

struct NumberRange {
    double low = 0;
    double high = 0;
};

// The values `picture` shows whole: negatives only when it has a '-'.
NumberRange pictureRange(const std::string& picture);
// The field's range: its own bounds, else its picture's.
NumberRange fieldRange(const NumberField& field);

// What the user typed into the field (blank is 0). nullopt after telling the user:
// for text that is not a number and for a number outside its range, each message
// naming the field.
std::optional<double> readNumber(const NumberField& field, const std::string& typed);

} // namespace core
