#pragma once

#include "store/data_file.h"
#include "store/table.h"

#include <memory>
#include <string>

namespace testsupport {

// A small table with a unique key, a case-insensitive key with duplicates and a
// key of two parts with a descending second part; clustered, it is stored by code.
const store::TableSpec& itemSpec(bool clustered = false);
enum ItemField { kCode = 0, kName = 1, kQty = 2, kPrice = 3 };
enum ItemKey { kByCode = 0, kByName = 1, kByNameQtyDown = 2 };

// Creates `path` with the item table.
std::shared_ptr<store::DataFile> createItemFile(const std::string& path, bool clustered = false);
std::shared_ptr<store::DataFile> openItemFile(const std::string& path);
// Adds one record; returns the status of the add.
store::Status addItem(store::Table& table, const std::string& code, const std::string& name,
                      int qty, double price = 0);
std::string codeOf(const store::Table& table);

} // namespace testsupport
