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
// that exist, in order. A cell's text by its class: a number (also a formula's value) as
// cellNumberText gives it, a text as it is (UTF-8), a date as dd/mm/yyyy, a boolean as
// TRUE or FALSE; empty and error cells are not returned.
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

// A number cell as its source text: the shortest plain decimal that reads back as
// `value` ("12.5", "100000", "0.0000001"), never an exponent, which neither the price
// conversion nor a part code would take as the number; empty when not finite.
std::string cellNumberText(double value);
// The dd/mm/yyyy of a spreadsheet day number (days since 30 December 1899).
std::string spreadsheetDateText(double serial);

} // namespace import
