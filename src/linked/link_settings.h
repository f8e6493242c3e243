#pragma once

#include "linked/link_table.h"

#include <cstdint>
#include <string>

namespace linked {

// The rules of the linked-program settings form.

// The stock file name a type always gets: "TQSTOCK.TPS", "KVSTOCK.TPS", else none.
std::string stockNameForType(const std::string& type);
// A data path that is given and lacks the trailing separator gets one.
std::string withDataPathSeparator(std::string path);
// What the form stores when closed with OK: the stock name forced from the type,
// the data path with its separator.
void completeDefinition(LnkRecord& link);
// Why the definition's data path cannot hold the linked program's files: a folder
// that is not there (or not a folder). Empty when it is one, or blank.
std::string dataPathProblem(const LnkRecord& link);

// The export options the linked stock file can take, by its name: a Torquely stock
// has no sub-group nor preferred supplier; a file of neither program takes none.
struct ExportOptionControls {
    bool any = true;
    bool subGroup = true;
    bool preferredSupplier = true;
};
ExportOptionControls exportOptionControls(const std::string& stockName);

// Definitions 100 and below are the system's own and cannot be changed or deleted.
bool isSystemDefinition(std::int32_t id);
// The identifier for a new definition: the highest in use plus one, above the seeds.
std::int32_t nextLinkId(core::TableContext& context);

// The user's "Overwrite Bar Code" choice, kept in the program INI file.
bool updateBarcodes();
bool setUpdateBarcodes(bool on);

} // namespace linked
