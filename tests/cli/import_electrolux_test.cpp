/*
 * Checks import-electrolux on a delivery folder of fixed-width price records. electroluxRecord
 * pads each field to its column width, crlfLines joins the records with CRLF, and the import
 * merges them into SUPPLIER.TPS. SetUp's part A-100 shows which of its fields an update keeps.
 */
#include "command_test.h"
#include "support/opea_files.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::crlfLines;
using testsupport::runCommand;

namespace {

// One Electrolux record: code 1-19, description 20-60, status 61, list 62-74, cost
// 75-90, supersession 91-105.
std::string electroluxRecord(const std::string& code, const std::string& desc,
                             const std::string& status, const std::string& list,
                             const std::string& cost, const std::string& super) {
    // Pads with blanks, then cuts to width, so each record is 19+41+1+13+16+15 = 105 characters;
    // for example, pad("B-7", 19) gives B-7 followed by 16 blanks.
    const auto pad = [](const std::string& text, std::size_t width) {
        return (text + std::string(width, ' ')).substr(0, width);
    };
    return pad(code, 19) + pad(desc, 41) + pad(status, 1) + pad(list, 13) + pad(cost, 16) +
           pad(super, 15);
}

class ImportElectroluxTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        ASSERT_EQ(runCommand("sqlite3 '" + priceFile +
                             "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, SELL, SELL2, COST, "
                             "MARKUP_CODE, DISC_CODE, BIN, ON_HAND, NOTES) VALUES ('A-100', "
                             "'Old mower blade', 9, 25, 24, 8, 'M', 'D', 'A31', 4, 'keep me')\""),
                  0);
        std::filesystem::create_directories(dir.file("deliv"));
    }
};

TEST_F(ImportElectroluxTest, AnExistingPartKeepsItsSellsAndTakesListAndCost) {
    write("deliv/PRICES.txt",
          crlfLines({electroluxRecord("A-100", "MOWER BLADE 21 INCH WITH A LONG NAME THAT RUNS",
                                      "A", "1250", "875", ""),
                     electroluxRecord("  B-7", "SPARK PLUG", "S", "12.5", "6", " C-9"),
                     electroluxRecord("", "NO CODE", "A", "100", "50", "")}));
    write("deliv/README.DOC", "not a price file\n");
    std::string out;
    // Only PRICES.txt counts as a price file, hence files 1, and the row with no code is skipped.
    ASSERT_EQ(run("import-electrolux deliv --into SUPPLIER.TPS", &out), 0);
    EXPECT_EQ(out, "files 1 read 3 added 1 replaced 1 skipped 1\n");
    // Sells, markup, bin, quantity and notes stay; list and cost come, a whole number
    // read as cents; the description is cut to 35; the codes the file lacks are blanked.
    EXPECT_EQ(query("SELECT DESC, LIST, COST, SELL, SELL2, MARKUP_CODE, DISC_CODE, BIN, "
                    "ON_HAND, NOTES, STATUS FROM CAT_FILE WHERE CODE = 'A-100'"),
              "MOWER BLADE 21 INCH WITH A LONG NAM|12.5|8.75|25.0|24.0|M||A31|4|keep me|A\n");
    // Leading blanks are dropped from the code and the supersession. 12.5 has a decimal point and
    // stays as it is, while the whole number 6 is read as cents, 0.06, just as 1250 and 875 became
    // 12.5 and 8.75.
    EXPECT_EQ(query("SELECT CODE, LIST, COST, SUPER, STATUS FROM CAT_FILE WHERE CODE = 'B-7'"),
              "B-7|12.5|0.06|C-9|S\n");
    // Naming the file that is not a price file directly gives exit 1.
    EXPECT_EQ(run("import-electrolux deliv/README.DOC --into SUPPLIER.TPS"), 1);
}

} // namespace
