// Writes linked-program demo data for the windows, tests and benchmarks:
//   write-linked-demo korvo|torquely FOLDER [ITEMS]
#include "linked_demo.h"

#include <charconv>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string kind = argc > 2 ? argv[1] : "";
    std::size_t items = 50'000;
    if (argc > 3) {
        const std::string text = argv[3];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), items);
        if (error != std::errc() || end != text.data() + text.size() || items == 0 ||
            items > 5'000'000) {
            std::cerr << "ITEMS must be a number from 1 to 5000000\n";
            return 1;
        }
    }
    if (kind != "korvo" && kind != "torquely") {
        std::cerr << "usage: write-linked-demo korvo|torquely FOLDER [ITEMS]\n";
        return 1;
    }
    const store::Status status = kind == "korvo" ? testsupport::writeKorvoDemo(argv[2], items)
                                                 : testsupport::writeTorquelyDemo(argv[2], items);
    if (!status) {
        std::cerr << "write-linked-demo: " << status.text << "\n";
        return 2;
    }
    return 0;
}
