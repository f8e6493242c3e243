/*
 * Tests where the print command may write its PDF. It must refuse a data file of the program
 * whatever the target is named and whether or not --overwrite is given. Relative paths given from
 * another folder must reach the same files, and an existing file may be replaced only with
 * --overwrite. A failed print must leave the old file byte for byte and no .part file behind.
 * Refusals exit with 1; a missing document exits with 2.
 */
#include "print_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::PrintTest;

// Reads the whole file in binary; a file that cannot be opened reads as an empty string.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// No file of a failed print is left beside the target.
bool partialsLeft(const fs::path& folder) {
    // Only the top level of the folder is searched, not subfolders.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".part") return true;
    return false;
}

class PrintTargetTest : public PrintTest {
protected:
    // `args` refused (exit 1) and the file at `path` exactly as it was.
    void expectRefusedAndKept(const std::string& args, const std::string& path) {
        const std::string before = bytes(path);
        // A non-empty file makes the comparison after the run meaningful.
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(run(args), 1) << args;
        EXPECT_TRUE(bytes(path) == before) << args << " changed the file";
    }
};

TEST_F(PrintTargetTest, APdfIsNeverWrittenOverADataFileWhateverItsName) {
    expectRefusedAndKept("print price-list SUPPLIER.TPS --pdf SUPPLIER.TPS", priceFile);
    expectRefusedAndKept("print price-list SUPPLIER.TPS --pdf SUPPLIER.TPS --overwrite",
                         priceFile);
    expectRefusedAndKept("print order 101 --pdf DATA/CTL-FILE.TPS --overwrite",
                         dir.file("DATA/CTL-FILE.TPS"));
    // A data file under another name is still a data file.
    fs::copy_file(dir.file("DATA/ORH-FILE.TPS"), dir.file("orders.pdf"));
    expectRefusedAndKept("print order 101 --pdf orders.pdf --overwrite", dir.file("orders.pdf"));
    EXPECT_EQ(query("SELECT count(*) FROM CAT_FILE"), "3\n");
    // A folder as the target is refused as well.
    EXPECT_EQ(run("print order 101 --pdf DATA --overwrite"), 1);
    EXPECT_FALSE(partialsLeft(dir.path()));
}

TEST_F(PrintTargetTest, FromAnotherFolderARelativePathReachesTheSameDataFiles) {
    fs::create_directory(dir.file("elsewhere"));
    // The program runs from a subfolder, with the data path given relative to it.
    const std::string there = "cd elsewhere && " + cli + " --data ../DATA ";
    const std::string before = bytes(priceFile);
    std::string errors;
    EXPECT_EQ(testsupport::runCommand(
                  "cd '" + dir.path().string() + "' && " + there +
                      "print price-list ../SUPPLIER.TPS --pdf ../SUPPLIER.TPS 2>&1",
                  &errors),
              1);
    EXPECT_NE(errors.find("is a data file of the program"), std::string::npos) << errors;
    EXPECT_TRUE(bytes(priceFile) == before);
    EXPECT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && " + there +
                                      "print order 101 --pdf ../DATA/ORL-FILE.TPS 2>/dev/null"),
              1);
    // The order lines file still holds all 70 rows.
    EXPECT_EQ(query("DATA/ORL-FILE.TPS", "SELECT count(*) FROM ORL_FILE"), "70\n");
    // And a new file there is written where the path says.
    EXPECT_EQ(testsupport::runCommand("cd '" + dir.path().string() + "' && " + there +
                                      "print order 101 --pdf ../order.pdf >/dev/null 2>&1"),
              0);
    // The new PDF appears in the parent folder, as the relative path says.
    EXPECT_TRUE(has(pdfText("order.pdf"), "Order From"));
}

TEST_F(PrintTargetTest, AnotherExistingFileIsReplacedOnlyWithOverwrite) {
    write("notes.pdf", "my notes\n");
    std::string errors;
    EXPECT_EQ(run("print order 101 --pdf notes.pdf 2>&1", &errors), 1);
    EXPECT_NE(errors.find("notes.pdf already exists"), std::string::npos) << errors;
    EXPECT_EQ(bytes(dir.file("notes.pdf")), "my notes\n");
    EXPECT_EQ(run("print order 101 --pdf notes.pdf --overwrite"), 0);
    EXPECT_EQ(bytes(dir.file("notes.pdf")).substr(0, 5), "%PDF-");
    EXPECT_FALSE(partialsLeft(dir.path()));
}

TEST_F(PrintTargetTest, AFailedPrintLeavesTheOldFileWhole) {
    write("old.pdf", "the old print\n");
    // Order 999 does not exist, so printing fails with exit code 2 even with --overwrite.
    EXPECT_EQ(run("print order 999 --pdf old.pdf --overwrite"), 2);
    EXPECT_EQ(bytes(dir.file("old.pdf")), "the old print\n");
    EXPECT_FALSE(partialsLeft(dir.path()));
}

} // namespace
