#pragma once

// What the command-line tests share: a folder of their own with a price file name in
// it, pricedex-cli run there, and the sqlite3 shell to look at what it wrote.

#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace testsupport {

class CommandTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string cli = cliProgram();
    std::string priceFile = dir.file("SUPPLIER.TPS");

    // Runs pricedex-cli in the test's folder: its exit status and stdout; stderr is
    // dropped unless `args` sends it somewhere itself.
    int run(const std::string& args, std::string* out = nullptr) {
        const bool keepsErrors = args.find("2>") != std::string::npos;
        return runCommand("cd '" + dir.path().string() + "' && " + cli + " " + args +
                              (keepsErrors ? "" : " 2>/dev/null"),
                          out);
    }
    // Rows of `sql` on the price file (or on `file` in the test's folder), '|' between fields.
    std::string query(const std::string& sql) { return queryFile(priceFile, sql); }
    std::string query(const std::string& file, const std::string& sql) {
        return queryFile(dir.file(file), sql);
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    }

private:
    static std::string queryFile(const std::string& path, const std::string& sql) {
        std::string out;
        runCommand("sqlite3 -separator '|' '" + path + "' \"" + sql + "\"", &out);
        return out;
    }
};

} // namespace testsupport
