/*
 * Test helpers for the file system and the shell: a temporary directory removed with its contents
 * on destruction, a shell runner that collects stdout and returns the exit status, the
 * command-line program's path, and a LibreOffice conversion built on that runner.
 */
#include "support/temp_dir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/wait.h>

namespace testsupport {

TempDir::TempDir() {
    std::random_device random;
    // The folder name ends in a number from std::random_device.
    m_path = std::filesystem::temp_directory_path() / ("pricedex-test-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, error);
}

int runCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buffer{};
    std::size_t read;
    // The pipe is read to its end even without output, so the command is never blocked on a full
    // pipe.
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        if (output) output->append(buffer.data(), read);
    const int status = pclose(pipe);
    // Only a normal exit gives its status; a command ended by a signal, like a failed popen, gives
    // -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string cliProgram() {
    const char* path = std::getenv("PRICEDEX_CLI");
    return path ? path : "pricedex-cli";
}

int convertWithLibreOffice(const TempDir& dir, const std::string& file, const std::string& format) {
    // Running from dir puts the converted file beside its source.
    return runCommand("cd '" + dir.path().string() + "' && soffice -env:UserInstallation=file://" +
                      dir.file("profile") + " --headless --convert-to " + format + " '" + file +
                      "' >/dev/null 2>&1");
}

} // namespace testsupport
