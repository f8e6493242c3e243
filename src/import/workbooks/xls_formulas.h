#pragma once

// Internal to the import library: the cells of an .xls workbook that FreeXL misreads:
// formulas, which it reports as empty although the workbook stores the value each
// last had, and booleans, which it reports as the numbers 0 and 1.

#include "import/workbooks/compound_file.h"

#include <map>
#include <string>
#include <tuple>

namespace import {

struct FormulaValue {
    std::string text;   // the stored value as a source text
    bool stored = true; // false for an error or a value the file does not hold
};

// By (sheet, row, column), all from 0; empty when the file cannot be read this way.
// Booleans come as texts TRUE and FALSE.
using FormulaCells = std::map<std::tuple<int, int, int>, FormulaValue>;
FormulaCells readXlsFormulas(const CompoundFile& file);

} // namespace import
