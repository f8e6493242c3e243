#include "command_test.h"
#include "support/flat_sheets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

using testsupport::runCommand;

namespace {

// Two sheets: the first with column names, a missing row, a formula, and a row with
// nothing in the mapped columns that ends the sheet; the second from its first row,
// with a formula that has no value (a division by zero).
constexpr const char* kWorkbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
<table:table table:name="First">
<table:table-row><table:table-cell office:value-type="string"><text:p>Code</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Description</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Cost</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>XL-1</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Sheet one part</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="12.5"><text:p>12.5</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>XL-2</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Formula cost</text:p></table:table-cell>
 <table:table-cell table:formula="of:=[.C2]*2" office:value-type="float" office:value="25"><text:p>25</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell table:number-columns-repeated="4"/>
 <table:table-cell office:value-type="string"><text:p>remark</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>XL-9</text:p></table:table-cell></table:table-row>
</table:table>
<table:table table:name="Second">
<table:table-row><table:table-cell office:value-type="string"><text:p>XL-3</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Sheet two part</text:p></table:table-cell>
 <table:table-cell table:formula="of:=1/0"/></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
)";

class ImportExcelCommandTest : public testsupport::CommandTest {
protected:
    // The workbook written by LibreOffice in `format` (xls, xlsx).
    void convert(const std::string& format) {
        write("book.fods", kWorkbook);
        ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "book.fods", format), 0);
    }
    // The workbook of `sheets` written by LibreOffice as book.xls and book.xlsx.
    void writeBooks(const std::vector<std::vector<std::string>>& sheets) {
        write("book.fods", testsupport::flatWorkbook(sheets));
        for (const std::string format : {"xls", "xlsx"})
            ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "book.fods", format), 0);
    }
};

TEST_F(ImportExcelCommandTest, EverySheetInTurnByTheRowRulesFromXlsAndXlsx) {
    for (const std::string format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        convert(format);
        const std::string target = format + ".TPS";
        ASSERT_EQ(run("create " + target), 0);
        std::string out;
        ASSERT_EQ(run("import-excel book." + format + " --into " + target +
                          " --skip-first --map Code=1,Desc=2,Cost=3 2>err.txt",
                      &out),
                  0);
        EXPECT_EQ(out, "read 3 added 3 replaced 0 skipped 0\n");
        // The formula's stored value, also where the reader itself reports none; a
        // formula without a value (an error) leaves the cost blank and is counted.
        EXPECT_EQ(query(target, "SELECT CODE, DESC, COST FROM CAT_FILE ORDER BY CODE"),
                  "XL-1|Sheet one part|12.5\n"
                  "XL-2|Formula cost|25.0\n"
                  "XL-3|Sheet two part|0.0\n");
        std::ifstream err(dir.file("err.txt"));
        const std::string warning(std::istreambuf_iterator<char>(err), {});
        EXPECT_NE(warning.find("warning: 1 mapped cells hold a formula"), std::string::npos)
            << warning;
    }
}

// "CODE COST_EX" of every part `pricedex-cli prices` lists, one a line.
std::string codesAndCosts(const std::string& listing) {
    std::istringstream rows(listing);
    std::string row, result;
    std::getline(rows, row); // the column names
    while (std::getline(rows, row)) {
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field);
        result += fields.front() + " " + (fields.size() > 20 ? fields[20] : "?") + "\n";
    }
    return result;
}

TEST_F(ImportExcelCommandTest, NumberCellsArriveAsPlainDigitsInCodesAndPrices) {
    // Each row holds one number as the part code and as the list price; the fifth is a
    // formula. Without a cost, the cost `prices` shows is the list price.
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"100000", ""},
        {"1E6", ""},
        {"3000000", "=3*10^6"},
        {"123456789012", ""},
        {"0.30000000000000004", "=0.1+0.2"},
        {"-5", ""},
        {"1E-7", ""}};
    std::vector<std::string> rows;
    for (const auto& [value, formula] : numbers)
        rows.push_back(testsupport::sheetRow({testsupport::numberCell(value, formula),
                                              testsupport::textCell("part"),
                                              testsupport::numberCell(value, formula)}));
    write("numbers.fods", testsupport::flatWorkbook({rows}));
    for (const std::string format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "numbers.fods", format), 0);
        const std::string target = format + ".TPS";
        ASSERT_EQ(run("create " + target), 0);
        std::string out;
        ASSERT_EQ(run("import-excel numbers." + format + " --into " + target +
                          " --map Code=1,Desc=2,List=3",
                      &out),
                  0);
        EXPECT_EQ(out, "read 7 added 7 replaced 0 skipped 0\n");
        // LibreOffice writes numbers into .xlsx to 15 digits: 0.1+0.2 is stored as 0.3.
        const std::string sum = format == "xls" ? "0.30000000000000004" : "0.3";
        std::string listing;
        ASSERT_EQ(run("prices " + target, &listing), 0);
        EXPECT_EQ(codesAndCosts(listing), "-5 -5\n"
                                          "0.0000001 0.0000001\n" +
                                              sum + " " + sum +
                                              "\n"
                                              "100000 100000\n"
                                              "1000000 1000000\n"
                                              "123456789012 123456789012\n"
                                              "3000000 3000000\n");
        // Each code reads back as the very number stored as its list price.
        EXPECT_EQ(query(target, "SELECT count(*) FROM CAT_FILE WHERE LIST = CAST(CODE AS REAL)"),
                  "7\n");
    }
}

std::string part(const std::string& code, const std::string& cost) {
    return testsupport::sheetRow({testsupport::textCell(code),
                                  testsupport::textCell("part " + code),
                                  testsupport::numberCell(cost)});
}

TEST_F(ImportExcelCommandTest, SkipFirstStartsAtRowOneWhereverTheFirstRowReadIs) {
    const std::string title = testsupport::sheetRow(
        {testsupport::emptyCells(4), testsupport::textCell("Price list 2026")});
    // A title in E1 and parts from row 2; then a first row that is empty.
    for (const auto& first : {title, testsupport::sheetRow({})}) {
        writeBooks({{first, part("SK-1", "3"), part("SK-2", "4")}});
        for (const std::string format : {"xls", "xlsx"}) {
            SCOPED_TRACE(format + (first == title ? " title" : " empty first row"));
            const std::string target = format + ".TPS";
            std::filesystem::remove(dir.file(target));
            ASSERT_EQ(run("create " + target), 0);
            std::string out;
            ASSERT_EQ(run("import-excel book." + format + " --into " + target +
                              " --skip-first --map Code=1,Desc=2,Cost=3",
                          &out),
                      0);
            EXPECT_EQ(out, "read 2 added 2 replaced 0 skipped 0\n");
            EXPECT_EQ(query(target, "SELECT CODE, COST FROM CAT_FILE ORDER BY CODE"),
                      "SK-1|3.0\nSK-2|4.0\n");
        }
    }
}

TEST_F(ImportExcelCommandTest, AFieldTheFirstRowLeavesEmptyAndAnEmptyFirstSheet) {
    const std::string noted =
        testsupport::sheetRow({testsupport::textCell("NB-2"), testsupport::textCell("part NB-2"),
                               testsupport::numberCell("6"), testsupport::textCell("a note")});
    // The parts on the first sheet, then on the third after two empty ones.
    for (const bool emptyFirst : {false, true}) {
        const std::vector<std::string> parts = {part("NB-1", "5"), noted};
        writeBooks(emptyFirst ? std::vector<std::vector<std::string>>{{}, {}, parts}
                              : std::vector<std::vector<std::string>>{parts});
        for (const std::string format : {"xls", "xlsx"}) {
            SCOPED_TRACE(format + (emptyFirst ? " after empty sheets" : " on the first sheet"));
            const std::string target = format + ".TPS";
            std::filesystem::remove(dir.file(target));
            ASSERT_EQ(run("create " + target), 0);
            std::string out;
            ASSERT_EQ(run("import-excel book." + format + " --into " + target +
                              " --map Code=1,Desc=2,Cost=3,Notes=4",
                          &out),
                      0);
            EXPECT_EQ(out, "read 2 added 2 replaced 0 skipped 0\n");
            EXPECT_EQ(query(target, "SELECT CODE, COST, NOTES FROM CAT_FILE ORDER BY CODE"),
                      "NB-1|5.0|\nNB-2|6.0|a note\n");
            // Beyond the 255 fields a row is read into, a map is refused.
            EXPECT_EQ(run("import-excel book." + format + " --into " + target + " --map Code=256"),
                      1);
        }
    }
    // A workbook of empty sheets holds no record.
    writeBooks({{}, {}});
    ASSERT_EQ(run("create EMPTY.TPS"), 0);
    EXPECT_EQ(run("import-excel book.xlsx --into EMPTY.TPS --map Code=1"), 1);
    EXPECT_EQ(query("EMPTY.TPS", "SELECT count(*) FROM CAT_FILE"), "0\n");
}

TEST_F(ImportExcelCommandTest, AFileThatIsNoWorkbookIsRefused) {
    ASSERT_EQ(run("create P.TPS"), 0);
    write("list.xls", "Code,Desc\nA,B\n");
    EXPECT_EQ(run("import-excel list.xls --into P.TPS --map Code=1"), 1);
    EXPECT_EQ(run("import-excel none.xlsx --into P.TPS --map Code=1"), 2);
    EXPECT_EQ(query("P.TPS", "SELECT count(*) FROM CAT_FILE"), "0\n");
}

} // namespace
