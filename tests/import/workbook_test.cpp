// Cells of every class as workbooks written by LibreOffice hold them, read through
// the one workbook interface for .xls and .xlsx alike.
#include "import/delimited/csv_detect.h"
#include "import/workbooks/excel_source.h"
#include "import/workbooks/workbook.h"
#include "support/flat_sheets.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>

namespace {

constexpr const char* kCells = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="N1"><number:day number:style="long"/><number:text>/</number:text>
  <number:month number:style="long"/><number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <style:style style:name="date" style:family="table-cell" style:data-style-name="N1"/>
 <number:boolean-style style:name="N2"><number:boolean/></number:boolean-style>
 <style:style style:name="yes" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Cells"><table:table-row>
 <table:table-cell table:style-name="date" office:value-type="date" office:date-value="2026-12-09"><text:p>09/12/2026</text:p></table:table-cell>
 <table:table-cell table:style-name="yes" office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>
 <table:table-cell office:value-type="string"><text:p>Rich <text:span>text</text:span> é</text:p></table:table-cell>
 <table:table-cell/>
 <table:table-cell office:value-type="float" office:value="1234567"><text:p>1234567</text:p></table:table-cell>
 <table:table-cell office:value-type="float" office:value="-0.001"><text:p>-0.001</text:p></table:table-cell>
</table:table-row></table:table></office:spreadsheet></office:body></office:document>
)";

// Reads only the first row of sheet 0, or returns "no row" if that sheet cannot be opened or holds
// no row. Each cell is written as "column=text;", so a column missing from the row shows up as a
// gap in the numbering.
std::string rowText(import::Workbook& workbook) {
    std::string text;
    int row = -1;
    std::vector<import::WorkbookCell> cells;
    if (!workbook.openSheet(0) || !workbook.nextRow(row, cells)) return "no row";
    for (const auto& cell : cells)
        text += std::to_string(cell.column) + "=" + cell.text + ";";
    return text;
}

TEST(Workbook, CellsOfEveryClassFromXlsAndXlsx) {
    testsupport::TempDir dir;
    // The flat OpenDocument file is the one source, and LibreOffice converts it to each format the
    // test reads.
    std::ofstream(dir.file("cells.fods")) << kCells;
    for (const std::string format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "cells.fods", format), 0);
        std::string error;
        auto workbook = import::openWorkbook(dir.file("cells." + format), error);
        ASSERT_TRUE(workbook) << error;
        EXPECT_EQ(workbook->sheetCount(), 1);
        // The empty fourth cell yields no entry, which is why column 3 is absent. The date and the
        // boolean come back as their displayed text, and the spans of the rich string are joined
        // into one text.
        EXPECT_EQ(rowText(*workbook), "0=09/12/2026;1=TRUE;2=Rich text \u00e9;4=1234567;5=-0.001;");
    }
}

TEST(Workbook, NumbersAndFormulaValuesAsPlainDigitsFromXlsAndXlsx) {
    testsupport::TempDir dir;
    // A numberCell given a second argument is a formula cell, and the first argument is its stored
    // value; the reader is expected to return that value, not the formula.
    std::ofstream(dir.file("numbers.fods")) << testsupport::flatWorkbook({{testsupport::sheetRow(
        {testsupport::numberCell("100000"), testsupport::numberCell("1E6"),
         testsupport::numberCell("123456789012"),
         testsupport::numberCell("0.30000000000000004", "=0.1+0.2"), testsupport::numberCell("-5"),
         testsupport::numberCell("1E-7"), testsupport::numberCell("3000000", "=3*10^6")})}});
    for (const std::string format : {"xls", "xlsx"}) {
        SCOPED_TRACE(format);
        ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "numbers.fods", format), 0);
        std::string error;
        auto workbook = import::openWorkbook(dir.file("numbers." + format), error);
        ASSERT_TRUE(workbook) << error;
        // LibreOffice writes numbers into .xlsx to 15 digits: 0.1+0.2 is stored as 0.3.
        const std::string sum = format == "xls" ? "0.30000000000000004" : "0.3";
        EXPECT_EQ(rowText(*workbook),
                  "0=100000;1=1000000;2=123456789012;3=" + sum + ";4=-5;5=0.0000001;6=3000000;");
    }
}

TEST(Workbook, ANumberCellIsItsShortestPlainDecimal) {
    // 0.1 + 0.2 keeps all 17 significant digits, because a shorter decimal would not read back as
    // the same double.
    EXPECT_EQ(import::cellNumberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(import::cellNumberText(1e-7), "0.0000001");
    EXPECT_EQ(import::cellNumberText(3e6), "3000000");
    EXPECT_EQ(import::cellNumberText(-5), "-5");
    // Large values are spelled out in full with no exponent: 1e22 gives a 1 followed by 22 zeros.
    EXPECT_EQ(import::cellNumberText(1e22), "10000000000000000000000");
    // A value with no decimal form, such as infinity, gives an empty text.
    EXPECT_EQ(import::cellNumberText(std::numeric_limits<double>::infinity()), "");
}

// `path` with the name length of its "Workbook" directory entry set to `length`.
void setWorkbookNameLength(const std::string& path, unsigned char length) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Reads the whole file so that the directory entry can be found by its UTF-16 name.
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
    std::size_t at = bytes.find(name);
    // Only a match that starts on a multiple of 128 bytes is accepted, which skips the same bytes
    // appearing anywhere else in the file.
    while (at != std::string::npos && at % 128 != 0)
        at = bytes.find(name, at + 1);
    ASSERT_NE(at, std::string::npos);
    file.seekp(static_cast<std::streamoff>(at + 0x40));
    // Writes the byte twice, at offsets 0x40 and 0x41 of the entry.
    file.put(static_cast<char>(length)).put(static_cast<char>(length));
}

TEST(Workbook, AnXlsWhoseDirectoryNamesALongerNameThanItHoldsIsRefused) {
    testsupport::TempDir dir;
    std::ofstream(dir.file("list.fods"))
        << testsupport::flatWorkbook({{testsupport::sheetRow({testsupport::textCell("A-1")})}});
    ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "list.fods", "xls"), 0);
    const std::string path = dir.file("list.xls");
    std::string error;
    // Opening the undamaged file first shows that only the change below causes the refusal.
    ASSERT_TRUE(import::openWorkbook(path, error)) << error;
    // 0xFF is far longer than the 18 bytes the name actually takes.
    setWorkbookNameLength(path, 0xFF);
    EXPECT_FALSE(import::openWorkbook(path, error));
    EXPECT_EQ(error, "cannot read the workbook " + path + ": its directory is damaged");
    // A header that names no directory sector at all.
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 0x30 is where loopingAllocationChain writes the directory's first sector. Here it
        // is overwritten, while the name-length damage above is still in place.
        file.seekp(0x30);
        file.write("\xFF\xFF\xFF\xFF", 4);
    }
    EXPECT_FALSE(import::openWorkbook(path, error));
    EXPECT_EQ(error, "cannot read the workbook " + path + ": its directory is damaged");
}

// `path` with the chain of its workbook stream ended after the first sector.
void breakWorkbookChain(const std::string& path) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // Reads a little-endian 32-bit value at the given byte offset of the file's contents.
    const auto u32 = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::string name("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18);
    std::size_t at = bytes.find(name);
    while (at != std::string::npos && at % 128 != 0)
        at = bytes.find(name, at + 1);
    ASSERT_NE(at, std::string::npos);
    ASSERT_GE(u32(at + 0x78), 4096u); // held in sectors, not in the mini stream
    file.clear();
    // Sector n starts at (n + 1) * 512, and each table entry is 4 bytes. With the table in sector
    // 0 and the stream starting at sector 5, the write lands at 512 + 20 = 532.
    file.seekp(static_cast<std::streamoff>((u32(0x4C) + 1) * 512 + 4 * u32(at + 0x74)));
    file.write("\xFF\xFF\xFF\xFF", 4);
}

TEST(Workbook, AnXlsCutShortIsRefusedBeforeItsPartsAreRead) {
    testsupport::TempDir dir;
    // A hundred rows push the workbook stream past the 4096-byte cut-off that breakWorkbookChain
    // asserts.
    std::vector<std::string> rows; // a workbook stream too large for the mini stream
    for (int i = 0; i < 100; ++i)
        rows.push_back(testsupport::sheetRow({testsupport::textCell("PART-" + std::to_string(i))}));
    std::ofstream(dir.file("list.fods")) << testsupport::flatWorkbook({rows});
    ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "list.fods", "xls"), 0);
    const std::string path = dir.file("list.xls");
    breakWorkbookChain(path);
    std::string error;
    EXPECT_FALSE(import::openWorkbook(path, error));
    // The check is that the read is refused with this error, not that it returns a workbook.
    EXPECT_EQ(error, "cannot read the workbook " + path + ": a part of it is cut short");
}

// A compound file of a header and three sectors: the allocation table, a directory of
// only its root, and a sector of the table's chain that names sector 0 over and over
// and then itself as the next.
std::string loopingAllocationChain() {
    // A 512-byte header followed by three 512-byte sectors, 2048 bytes in all and zero-filled.
    std::string file(512 * 4, '\0');
    const auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(value >> (8 * i));
    };
    file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put32(0x18, 0x0003003E); // versions
    put32(0x1C, 0x0009FFFE); // byte order, 512-byte sectors
    put32(0x20, 6);          // 64-byte mini sectors
    put32(0x2C, 1);          // one table sector
    put32(0x30, 1);          // the directory
    put32(0x38, 4096);       // mini stream cut-off
    put32(0x3C, 0xFFFFFFFE); // no mini table
    put32(0x44, 2);          // the table's chain
    put32(0x48, 1);
    // The header's 109 table-sector slots: the first names sector 0 and every other slot is
    // 0xFFFFFFFF.
    for (std::size_t i = 0; i < 109; ++i)
        put32(0x4C + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    put32(512, 0xFFFFFFFD); // sector 0 holds the table
    put32(516, 0xFFFFFFFE); // the directory is one sector
    put32(520, 0xFFFFFFFC); // sector 2 holds the chain
    const std::string root("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0\0\0", 22);
    // The directory is sector 1, at (1 + 1) * 512 = 1024, and its first entry is the root; the
    // name length written at 0x40 is 22.
    file.replace(1024, root.size(), root);
    file[1024 + 0x40] = static_cast<char>(root.size());
    file[1024 + 0x42] = 5;
    // Sector 2 begins at 1536. Its first 127 entries name sector 0, and the last 4 bytes, at 2044,
    // name sector 2 itself.
    for (std::size_t at = 1536; at < 2044; at += 4)
        put32(at, 0);
    put32(2044, 2);
    return file;
}

TEST(Workbook, AnXlsWhoseAllocationChainLoopsIsRefusedWithoutReadingItForever) {
    testsupport::TempDir dir;
    const std::string path = dir.file("loop.xls");
    std::ofstream(path, std::ios::binary) << loopingAllocationChain();
    std::string error;
    EXPECT_FALSE(import::openWorkbook(path, error));
    // Only the start of the message is checked, so any reason for the refusal passes as long as it
    // comes back.
    EXPECT_EQ(error.rfind("cannot read the workbook " + path, 0), 0u) << error;
}

// The SEQ:DESC of the source fields offered, or "none".
std::string offered(import::Workbook& workbook, bool skipFirstRow, int skip) {
    // Lists the fields offered after skipping `skip` rows, with the first row optionally passed
    // over, as "SEQ:DESC;" entries.
    std::string text;
    for (const auto& field : import::excelSourceFields(workbook, skipFirstRow, skip))
        text += std::to_string(field.SEQ) + ":" + field.DESC + ";";
    return text.empty() ? "none" : text;
}

TEST(Workbook, SourceFieldsFromTheFirstSheetThatHoldsRows) {
    testsupport::TempDir dir;
    const auto row = [](const std::string& text) {
        return testsupport::sheetRow({testsupport::textCell(text)});
    };
    std::ofstream(dir.file("sheets.fods"))
        << testsupport::flatWorkbook({{}, {row("Code"), row("A-1")}, {row("B-1")}});
    ASSERT_EQ(testsupport::convertWithLibreOffice(dir, "sheets.fods", "xlsx"), 0);
    std::string error;
    auto workbook = import::openWorkbook(dir.file("sheets.xlsx"), error);
    ASSERT_TRUE(workbook) << error;
    // The empty first sheet is passed over, so the fields come from the second sheet's first row.
    EXPECT_EQ(offered(*workbook, false, 0), "1:Code;");
    // "&Next" goes on through the rows the run reads, into the next sheet.
    EXPECT_EQ(offered(*workbook, false, 1), "1:A-1;");
    EXPECT_EQ(offered(*workbook, false, 2), "1:B-1;");
    // Skipping three rows passes all three rows in the workbook, so nothing is left to offer.
    EXPECT_EQ(offered(*workbook, false, 3), "none");
    // Only the first sheet's row 0 is passed over for "Skip first record".
    EXPECT_EQ(offered(*workbook, true, 0), "1:Code;");
}

TEST(CsvDetect, SeparatorQuotesEncodingAndColumnNames) {
    testsupport::TempDir dir;
    // UTF-8 with a byte order mark, using ";" separators. The quoted field "A;1" contains the
    // separator, and the first line is a header.
    std::ofstream(dir.file("bom.csv"), std::ios::binary)
        << "\xEF\xBB\xBF"
        << "Code;Name;Price\r\n\"A;1\";First;1.5\r\nB2;Second;2\r\n";
    import::CsvGuess guess = import::detectCsvFormat(dir.file("bom.csv"));
    EXPECT_EQ(guess.format.separator, ';');
    EXPECT_TRUE(guess.quotesSeen);
    EXPECT_EQ(guess.encoding, "UTF-8 with BOM");
    EXPECT_TRUE(guess.header);
    // Tab-separated lines holding bytes 0xE9 that are not part of any valid UTF-8 sequence. Every
    // line is data and none is a header.
    std::ofstream(dir.file("ansi.txt"), std::ios::binary) << "A1\tCaf\xE9\t3\nB2\tTh\xE9\t4\n";
    guess = import::detectCsvFormat(dir.file("ansi.txt"));
    EXPECT_EQ(guess.format.separator, '\t');
    EXPECT_FALSE(guess.quotesSeen);
    EXPECT_TRUE(guess.format.quoted); // a suggestion never switches quoting off
    EXPECT_EQ(guess.encoding, "Windows-1252");
    EXPECT_FALSE(guess.header);
    // The byte order mark is no part of the first field.
    import::CsvReader reader(dir.file("bom.csv"), guess.format.separator == '\t'
                                                      ? import::CsvFormat{';', true, false}
                                                      : import::CsvFormat{});
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.next(fields));
    // The first field reads as "Code", with no byte order mark in front of it.
    EXPECT_EQ(fields.front(), "Code");
}

} // namespace
