// Writes data files in the earlier layouts, for tests and for reproducing a
// dealer's upgrade:  write-earlier-layout price FILE [PARTS] | system DATADIR
#include "earlier_files.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string what = argc > 2 ? argv[1] : "";
    if (what == "price") {
        testsupport::writeEarlierPriceFile(argv[2], argc > 3 ? std::stoul(argv[3]) : 100);
        return 0;
    }
    if (what == "system") {
        std::string dir = argv[2];
        if (dir.back() != '/') dir += '/';
        testsupport::writeEarlierSystemFiles(dir);
        return 0;
    }
    std::cerr << "usage: write-earlier-layout price FILE [PARTS] | system DATADIR\n";
    return 1;
}
