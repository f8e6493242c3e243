#pragma once

// What a data folder holds, as text that two folders can be compared by: every row of every
// table of every data file (in no particular order), the program's INI file, and every other
// file (its text; only that it is there for PDFs and logs, which hold the time they were made,
// and only its size for order files, whose records do).

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace faulttest {

struct FolderState {
    // "FILE/TABLE" -> its rows, each as text, sorted.
    std::map<std::string, std::vector<std::string>> tables;
    std::string ini;                          // pricedex.ini without the import dates it notes
    std::map<std::string, std::string> files; // every other file, by its path in the folder
    bool operator==(const FolderState&) const = default;
};

// Reads `folder` (and the folders in it). Data files are opened as the next program would
// open them, so that a journal left by a killed run is rolled back first.
FolderState readFolderState(const std::filesystem::path& folder);

// The same state without the tables an import keeps its log, its undo journal and the price
// history in: what an import's undo is to put back exactly.
FolderState withoutImportLogs(FolderState state);

// `state` less what a stopped run may rightly leave beside the state before: a log it noted the
// failure in, a table the open step made and nothing was written to, and files new since
// `before` that are just as a whole run leaves them (the files an import unpacks beside its
// delivery, which stay after a whole run too).
FolderState withoutLeftovers(FolderState state, const FolderState& before,
                             const FolderState& complete);

// "" when every data file under `folder` passes SQLite's integrity check, else what failed.
std::string integrityProblems(const std::filesystem::path& folder);

// The lines of `a` and `b` that differ, for a failure message.
std::string differences(const FolderState& a, const FolderState& b);

} // namespace faulttest
