#pragma once

// Internal to the import library: the formula cells of an .xls workbook, which FreeXL
// reports as empty although the workbook stores the value each formula last had.

#include <map>
#include <string>
#include <tuple>

namespace import {

struct FormulaValue {
    std::string text;   // the stored value as a source text
    bool stored = true; // false for an error or a value the file does not hold
};

// By (sheet, row, column), all from 0; empty when the file cannot be read this way.
using FormulaCells = std::map<std::tuple<int, int, int>, FormulaValue>;
FormulaCells readXlsFormulas(const std::string& path);

} // namespace import
