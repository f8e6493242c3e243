// Any bytes as a supplier's archive, unpacked into a folder of its own (nothing may
// land outside it, no link may be made), and as a delivery's data and notes files.
#include "fuzz_input.h"
#include "import/deliveries/archive_unpack.h"
#include "import/deliveries/delivery_source.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path base = fuzzPath("delivery");
    const fs::path work = base / "work";
    fs::remove_all(base);
    fs::create_directories(work);
    const std::string archive = writeInput(data, size, "delivery.zip");
    const auto unpacked = import::unpackArchive(archive, work.string(), 1 << 20);
    for (const auto& file : unpacked.files)
        if (file.rfind(work.string() + "/", 0) != 0) std::abort();
    for (const auto& entry : fs::recursive_directory_iterator(work))
        if (entry.is_symlink()) std::abort();
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(archive, work / "F.DAT");
    fs::copy_file(archive, work / "F.TXT");
    import::DeliverySource source({(work / "F.DAT").string()}, import::opeaLayout(), size % 2 == 0,
                                  "fuzz");
    std::vector<std::string> fields;
    while (source.next(fields))
        source.fraction();
    fs::remove_all(base);
    fs::remove(archive);
    return 0;
}
