#pragma once

// Internal to the import library: the two workbook formats behind openWorkbook().

#include "import/workbooks/workbook.h"

namespace import {

std::unique_ptr<Workbook> openXlsWorkbook(const std::string& path, std::string& error);
std::unique_ptr<Workbook> openXlsxWorkbook(const std::string& path, std::string& error);

} // namespace import
