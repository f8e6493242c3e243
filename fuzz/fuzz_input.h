#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

// The fuzzer's bytes as a file, since the readers under test read files.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, const char* name) {
    const std::string path = "/tmp/pricedex-fuzz-" + std::to_string(getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
