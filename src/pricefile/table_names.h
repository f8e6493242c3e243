#pragma once

#include <string>

namespace core {

// A table is addressed as its file's path + "\!" + its table name
// ("/srv/DATA/SUPPLIER.TPS\!CAT_FILE"); the part before "\!" is the file.
struct TableName {
    std::string file;
    std::string table;
};

inline constexpr const char* kTableSeparator = "\\!";

std::string joinTableName(const std::string& file, const std::string& table);
// Splits at the last "\!"; a name without one is a file whose table has the file's base name.
TableName splitTableName(const std::string& fullName);

// How messages name a table: the file alone where the message is about the file,
// "TABLE in FILE" where it is about the table (never the "\!" addressing).
std::string fileLabel(const std::string& fullName);
std::string tableLabel(const std::string& fullName);

// The six table names of one price file.
struct PriceFileNames {
    std::string path;
    std::string CAT, DIS, MKU, MTX, SET, TAX;
};
PriceFileNames setPriceFileNames(const std::string& priceFilePath);

// Sets the data path of the system tables for the whole process (start-up only).
// `dataPath` gets a trailing separator when it lacks one.
void setSystemTableNames(const std::string& dataPath);
std::string dataPath();
// The full name of a system table: "CTL_FILE" -> data path + "CTL-FILE.TPS\!CTL_FILE";
// tables that share a file (PSM_FILE in OEM-FILE.TPS, the import work tables) map to it.
std::string systemTableName(const std::string& table);

} // namespace core
