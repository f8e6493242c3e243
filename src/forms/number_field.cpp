/*
 * Works out the values a picture can show and checks typed numbers against a field's range.
 * pictureRange probes the picture with 9s values through runtime::formatPicture, and fieldRange
 * lets the field's own bounds override those. readNumber parses the entry and reports a bad or
 * out-of-range value before returning nullopt.
 */
#include "forms/number_field.h"

#include "forms/form_messages.h"
#include "pricefile/standard_message.h"
#include "runtime/picture.h"

#include <cmath>
#include <cstdlib>

namespace core {
namespace {

constexpr int kMostDigits = 15;

int placesOf(const std::string& picture) {
    const auto dot = picture.find('.');
    // Places are the integer right after the first '.' (atoi stops at the first non-digit), and 0
    // when there is no '.'.
    return dot == std::string::npos ? 0 : std::atoi(picture.c_str() + dot + 1);
}

bool shows(double value, const std::string& picture) {
    return runtime::formatPicture(value, picture).find('#') == std::string::npos;
}

// The largest value of the form 99..9.99 the picture shows, with `sign` 1 or -1.
double widest(const std::string& picture, double sign) {
    // With 2 places the step is 0.01, so candidates are 9.99, 99.99, 999.99 and so on. The loop
    // stops at the first one formatPicture fills with '#'; the last one shown is kept, or 0 when
    // even 9.99 fails.
    const double step = std::pow(10.0, -placesOf(picture));
    double found = 0;
    for (int digits = 1; digits <= kMostDigits; ++digits) {
        const double candidate = sign * (std::pow(10.0, digits) - step);
        if (!shows(candidate, picture)) break;
        found = candidate;
    }
    return found;
}

std::string shown(double value, const std::string& picture) {
    const std::string text = runtime::formatPicture(value, picture);
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

NumberRange pictureRange(const std::string& picture) {
    const bool negatives = picture.find('-') != std::string::npos;
    return {negatives ? widest(picture, -1) : 0.0, widest(picture, 1)};
}

NumberRange fieldRange(const NumberField& field) {
    const NumberRange own = pictureRange(field.picture);
    return {field.low.value_or(own.low), field.high.value_or(own.high)};
}

std::optional<double> readNumber(const NumberField& field, const std::string& typed) {
    const auto first = typed.find_first_not_of(' ');
    // A blank or all-space entry reads as 0 without parsing or a range check.
    if (first == std::string::npos) return 0.0;
    const auto number = runtime::parsePicture(typed.substr(first), field.picture);
    if (!number || !std::isfinite(*number)) {
        showNotANumber(field.caption);
        return std::nullopt;
    }
    const NumberRange range = fieldRange(field);
    if (*number < range.low || *number > range.high) {
        // Message 10 gets the caption and both bounds, each formatted in the picture with its
        // leading spaces trimmed.
        standardMessage(10, {field.caption, shown(range.low, field.picture) + " and " +
                                                shown(range.high, field.picture)});
        return std::nullopt;
    }
    return number;
}

} // namespace core
