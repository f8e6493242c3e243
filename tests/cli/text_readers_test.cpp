#include "command_test.h"
#include "support/opea_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using testsupport::crlfLines;
using testsupport::opeaNote;
using testsupport::opeaRecord;
using testsupport::runCommand;

namespace {

namespace fs = std::filesystem;

// The four readers of text side by side: a flat list, a delimited list, an OPEA
// delivery and an Electrolux price file, each read by its own import command.
class TextReadersTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        fs::create_directories(dir.file("opea"));
        fs::create_directories(dir.file("electrolux"));
    }
    // The import of `file` (in the test's folder) by each reader, with stderr kept.
    int import(const std::string& reader, const std::string& file, std::string& out) {
        static const std::map<std::string, std::string> commands{
            {"flat", "import-flat FILE --into SUPPLIER.TPS --fields 1:5,6:10 --map Code=1,Desc=2"},
            {"csv", "import-csv FILE --into SUPPLIER.TPS --map Code=1,Desc=2"},
            {"opea", "import-opea FILE --into SUPPLIER.TPS"},
            {"electrolux", "import-electrolux FILE --into SUPPLIER.TPS"}};
        std::string command = commands.at(reader);
        command.replace(command.find("FILE"), 4, file);
        out.clear();
        return run(command + " 2>&1", &out);
    }
    std::string bytesOf(const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Appends the DOS end-of-file byte as a DOS editor's "copy /a" leaves it.
    void appendCtrlZ(const std::string& name) {
        ASSERT_EQ(runCommand("printf '\\032' >> '" + dir.file(name) + "'"), 0);
    }
};

// An Electrolux record: code 1-19, description 20-60.
std::string electroluxRecord(const std::string& code, const std::string& desc) {
    return (code + std::string(19, ' ')).substr(0, 19) + desc;
}

TEST_F(TextReadersTest, AClosingCtrlZEndsTheFileInEveryReader) {
    write("flat.txt", "F-1  First\r\nF-2  Second\r\n");
    write("list.csv", "C-1,First\r\nC-2,\"Second, quoted\"\r\n");
    write("opea/DOS.DAT", crlfLines({opeaRecord("O-1", "First", "100", "200"),
                                     opeaRecord("O-2", "Second", "100", "200")}));
    write("opea/DOS.TXT", crlfLines({opeaNote("O-2", "a note")}));
    write("electrolux/PRICES.TXT",
          crlfLines({electroluxRecord("E-1", "First"), electroluxRecord("E-2", "Second")}));
    // The last record of one file has no line end before the Ctrl-Z.
    write("nolineend.csv", "N-1,First\r\nN-2,Second");
    for (const char* name : {"flat.txt", "list.csv", "opea/DOS.DAT", "opea/DOS.TXT",
                             "electrolux/PRICES.TXT", "nolineend.csv"})
        appendCtrlZ(name);
    std::string out;
    for (const auto& [reader, file] : std::vector<std::pair<std::string, std::string>>{
             {"flat", "flat.txt"}, {"csv", "list.csv"}, {"csv", "nolineend.csv"},
             {"opea", "opea/DOS.DAT"}, {"electrolux", "electrolux"}}) {
        ASSERT_EQ(import(reader, file, out), 0) << reader << ": " << out;
        EXPECT_NE(out.find("read 2 added 2 replaced 0 skipped 0\n"), std::string::npos)
            << reader << ": " << out;
    }
    EXPECT_EQ(query("SELECT count(*) FROM CAT_FILE WHERE instr(CODE || DESC || NOTES, char(26))"),
              "0\n");
    EXPECT_EQ(query("SELECT CODE, DESC FROM CAT_FILE WHERE CODE IN ('C-2', 'N-2')"),
              "C-2|Second, quoted\nN-2|Second\n");
    EXPECT_EQ(query("SELECT NOTES FROM CAT_FILE WHERE CODE = 'O-2'"), "a note\n");
}

TEST_F(TextReadersTest, BinaryDataIsRefusedAlikeByEveryReaderAndNothingIsWritten) {
    // A price file renamed as a supplier's data file: SQLite's own bytes.
    fs::copy_file(priceFile, dir.file("opea/PRICES.DAT"));
    fs::copy_file(priceFile, dir.file("electrolux/PRICES.TXT"));
    fs::copy_file(priceFile, dir.file("prices.txt"));
    fs::copy_file(priceFile, dir.file("prices.csv"));
    const std::string before = bytesOf("SUPPLIER.TPS");
    std::string out;
    for (const auto& [reader, file] : std::vector<std::pair<std::string, std::string>>{
             {"flat", "prices.txt"}, {"csv", "prices.csv"}, {"opea", "opea/PRICES.DAT"},
             {"electrolux", "electrolux"}}) {
        const std::string path = reader == "electrolux" ? "electrolux/PRICES.TXT" : file;
        EXPECT_EQ(import(reader, file, out), 1) << reader << ": " << out;
        EXPECT_NE(out.find(path + " holds binary data, not a text price list; nothing was read\n"),
                  std::string::npos)
            << reader << ": " << out;
        EXPECT_EQ(out.find("read "), std::string::npos) << reader << ": " << out;
    }
    // No part, no import log entry: the price file is as it was, byte for byte.
    EXPECT_EQ(bytesOf("SUPPLIER.TPS"), before);
}

TEST_F(TextReadersTest, AnEmptyListIsRefusedAlikeByEveryReaderAndNothingIsWritten) {
    write("empty.txt", "");
    write("blank.csv", "\r\n\r\n");
    write("opea/EMPTY.DAT", "");
    write("electrolux/PRICES.TXT", "\r\n");
    appendCtrlZ("electrolux/PRICES.TXT"); // nothing but a line end before the end of file
    const std::string before = bytesOf("SUPPLIER.TPS");
    std::string out;
    for (const auto& [reader, file] : std::vector<std::pair<std::string, std::string>>{
             {"flat", "empty.txt"}, {"csv", "blank.csv"}, {"opea", "opea/EMPTY.DAT"},
             {"electrolux", "electrolux"}}) {
        const std::string path = reader == "electrolux" ? "electrolux/PRICES.TXT" : file;
        EXPECT_EQ(import(reader, file, out), 1) << reader << ": " << out;
        EXPECT_NE(out.find(path + " holds no record; nothing was read\n"), std::string::npos)
            << reader << ": " << out;
    }
    EXPECT_EQ(bytesOf("SUPPLIER.TPS"), before);
}

} // namespace
