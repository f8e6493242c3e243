// An INI file of any bytes read, queried, changed and written back.
#include "fuzz_input.h"
#include "runtime/ini_file.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = writeInput(data, size, "ini");
    {
        runtime::IniFile ini(path);
        ini.get("DATA", "DATAPATH");
        ini.has("Import", "UndoKept");
        ini.set("Data", "LastDataBase", "X.TPS");
        ini.save();
    }
    runtime::IniFile again(path);
    again.get("Data", "LastDataBase");
    std::remove(path.c_str());
    return 0;
}
