#pragma once

// Flat OpenDocument spreadsheets (.fods) written by the tests, for LibreOffice to turn
// into the .xls and .xlsx workbooks a supplier would send.

#include <string>
#include <vector>

namespace testsupport {

// A number cell; with `formula` (such as "=0.1+0.2") a formula cell that LibreOffice
// works out and stores with its value.
inline std::string numberCell(const std::string& value, const std::string& formula = "") {
    const std::string formulaAttribute =
        formula.empty() ? "" : " table:formula=\"of:" + formula + "\"";
    return "<table:table-cell" + formulaAttribute + " office:value-type=\"float\" office:value=\"" +
           value + "\"><text:p>" + value + "</text:p></table:table-cell>";
}

inline std::string textCell(const std::string& text) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text +
           "</text:p></table:table-cell>";
}

// `count` cells that hold nothing.
inline std::string emptyCells(int count) {
    return "<table:table-cell table:number-columns-repeated=\"" + std::to_string(count) + "\"/>";
}

// A row of cells; a row without cells is an empty row.
inline std::string sheetRow(const std::vector<std::string>& cells) {
    std::string row = "<table:table-row>";
    for (const auto& cell : cells)
        row += cell;
    return row + (cells.empty() ? emptyCells(1) : "") + "</table:table-row>\n";
}

// A workbook of sheets named Sheet1, Sheet2, ..., each given as its rows; a sheet
// without rows is empty.
inline std::string flatWorkbook(const std::vector<std::vector<std::string>>& sheets) {
    std::string text =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
)";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        text += "<table:table table:name=\"Sheet" + std::to_string(i + 1) + "\">\n";
        for (const auto& row : sheets[i])
            text += row;
        if (sheets[i].empty()) text += sheetRow({});
        text += "</table:table>\n";
    }
    return text + "</office:spreadsheet></office:body></office:document>\n";
}

} // namespace testsupport
