#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// "/…/pricedex-fuzz-PID-NAME": in memory where the system has a folder there, since the
// writers sync what they write and a disk would hold each run up.
inline std::string fuzzPath(const std::string& name) {
    const std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    return folder + "/pricedex-fuzz-" + std::to_string(getpid()) + "-" + name;
}

// The fuzzer's bytes as a file, since the readers under test read files.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, const char* name) {
    const std::string path = fuzzPath(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
