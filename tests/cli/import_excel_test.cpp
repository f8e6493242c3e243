#include "command_test.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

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

TEST_F(ImportExcelCommandTest, AFileThatIsNoWorkbookIsRefused) {
    ASSERT_EQ(run("create P.TPS"), 0);
    write("list.xls", "Code,Desc\nA,B\n");
    EXPECT_EQ(run("import-excel list.xls --into P.TPS --map Code=1"), 1);
    EXPECT_EQ(run("import-excel none.xlsx --into P.TPS --map Code=1"), 2);
    EXPECT_EQ(query("P.TPS", "SELECT count(*) FROM CAT_FILE"), "0\n");
}

} // namespace
