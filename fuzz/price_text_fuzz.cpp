// Price texts and part codes of any bytes through the conversions every import applies.
#include "import/engine/price_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const bool cents : {false, true})
        import::priceTextToNumber(text, cents);
    for (const bool spaces : {false, true})
        import::stripLeadingZeros(import::normalisePartCode(text, spaces));
    return 0;
}
