// A supplier's list of any bytes through the flat reader and the field analysis,
// with each record end and with and without code page 437.
#include "fuzz_input.h"
#include "import/fixed_width/flat_analysis.h"
#include "import/engine/source_sample.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeInput(data, size, "list");
    import::sampleSource(path);
    for (const auto end :
         {import::EndOfRecord::CrLf, import::EndOfRecord::Cr, import::EndOfRecord::Lf}) {
        import::FlatAnalysisSettings settings;
        settings.end = end;
        settings.oem = size % 2 == 0;
        settings.fuzziness = static_cast<int>(size % 101);
        const auto fields = import::analyseFlat(path, settings);
        import::FlatReader reader(path, end, settings.oem);
        std::string line;
        while (reader.next(line))
            for (const auto& field : fields)
                import::fieldText(line, field.STARTPOS, field.LENGTH);
    }
    std::remove(path.c_str());
    return 0;
}
