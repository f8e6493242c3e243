/*
 * Converts a price to whole cents by cutting its shortest decimal text after two places.
 */
#include "catlink/price_cents.h"

#include "runtime/picture.h"

#include <cmath>
#include <string>

namespace catlink {
namespace {

// Prices beyond this are no prices; they print as 0 rather than overflow.
constexpr double kLargestPrice = 1e13;

} // namespace

std::int64_t integerCents(double price) {
    if (!std::isfinite(price) || std::fabs(price) >= kLargestPrice) return 0;
    std::string text = runtime::shortestText(price);
    const bool negative = !text.empty() && text.front() == '-';
    // The sign is taken off here and put back at the end, so -4.35 gives -435.
    if (negative) text.erase(0, 1);
    const std::size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // The fraction is padded, then cut to two digits: "4.5" gives "50", "12.345" gives "34", and
    // no fraction gives "00".
    fraction = (fraction + "00").substr(0, 2);
    const std::int64_t cents = std::stoll(whole.empty() ? "0" : whole) * 100 + std::stoll(fraction);
    return negative ? -cents : cents;
}

} // namespace catlink
