#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh directory under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs a shell command; returns its exit status and fills `output` with its stdout.
int runCommand(const std::string& command, std::string* output = nullptr);

// Path of the pricedex-cli program built beside the tests.
std::string cliProgram();

// Has LibreOffice convert `file` in `dir` to `format` (xls, xlsx) beside it, with a
// profile of the folder's own so that tests running side by side do not share one;
// returns its exit status.
int convertWithLibreOffice(const TempDir& dir, const std::string& file, const std::string& format);

} // namespace testsupport
