#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace import {

// One cell of a row as the import reads it: its column (from 0) and its source text.
struct WorkbookCell {
    int column = 0;
    std::string text;
    // A formula whose value the workbook does not hold: its text is empty.
    bool formulaWithoutValue = false;
};

// A spreadsheet read row by row: sheets numbered from 0, and in each sheet the rows
// that exist, in order. A cell's text by its class: an integer in decimal, a number in
// its shortest decimal form, a text as it is (UTF-8), a date as dd/mm/yyyy, a boolean
// as TRUE or FALSE; empty and error cells are not returned.
class Workbook {
public:
    virtual ~Workbook() = default;
    virtual int sheetCount() const = 0;
    // Starts reading sheet `sheet` from its first row.
    virtual bool openSheet(int sheet) = 0;
    // The next existing row of the open sheet (its index from 0 and its cells in
    // column order); false after the last.
    virtual bool nextRow(int& row, std::vector<WorkbookCell>& cells) = 0;
};

// Opens an .xls (BIFF) or .xlsx (Office Open XML) workbook by its content; null with
// `error` set when it is neither or cannot be read.
std::unique_ptr<Workbook> openWorkbook(const std::string& path, std::string& error);

// The shortest decimal text that reads back as `value` ("12.5", "3", "-0.001").
std::string numberText(double value);
// The dd/mm/yyyy of a spreadsheet day number (days since 30 December 1899).
std::string spreadsheetDateText(double serial);

} // namespace import
