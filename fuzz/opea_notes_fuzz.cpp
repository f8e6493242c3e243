// A delivery's notes file of any bytes indexed, and the memo of every code its lines
// name (and of one it lacks) read back, with and without spaces removed from codes.
#include "fuzz_input.h"
#include "import/deliveries/opea_notes.h"
#include "import/engine/price_text.h"
#include "import/fixed_width/flat_reader.h"

#include <algorithm>
#include <cstdio>
#include <set>

// Where a notes line holds the code of its part.
constexpr int kCodeStart = 11, kCodeLength = 20;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeInput(data, size, "notes.txt");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool removeSpaces : {false, true}) {
        std::set<std::string> codes{"NOT-IN-THE-FILE"};
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
            const std::string line(bytes.substr(start, end - start));
            codes.insert(import::normalisePartCode(import::fieldText(line, kCodeStart, kCodeLength),
                                                   removeSpaces));
            start = end + 1;
        }
        import::OpeaNotes notes(path, removeSpaces);
        std::string memo;
        for (const std::string& code : codes)
            if (notes.memoFor(code, memo) && std::count(memo.begin(), memo.end(), '\n') >=
                                                 static_cast<long>(import::OpeaNotes::kMemoLines))
                std::abort();
    }
    std::remove(path.c_str());
    return 0;
}
