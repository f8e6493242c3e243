#pragma once

#include "linked/link_table.h"
#include "linked/linked_layouts.h"

#include <map>
#include <optional>
#include <string>

namespace linked {

inline constexpr const char* kTorquely = "Torquely";
inline constexpr const char* kKorvo = "KORVO";

bool isTorquely(const LnkRecord& link);
bool isKorvo(const LnkRecord& link);

// The full names of the linked files of one definition: the data path followed
// by each file's name. Torquely uses only its stock file; KORVO all seventeen;
// any other type none.
class LinkedFileSet {
public:
    explicit LinkedFileSet(const LnkRecord& link);
    bool has(LinkedFile file) const { return m_paths.count(file) > 0; }
    // Empty when the definition has no such file.
    std::string path(LinkedFile file) const;
    // The stock file of the definition's type (STK or ASTK).
    std::optional<LinkedFile> stockFile() const;

private:
    std::map<LinkedFile, std::string> m_paths;
};

// The active link: the definition CTL:LINKED_ID names when it is above "not linked".
struct ActiveLink {
    LnkRecord definition;
    LinkedFileSet files;
};
std::optional<ActiveLink> activeLink();
// The active link when it is to KORVO; nullopt when not linked or linked to another type.
std::optional<ActiveLink> activeKorvoLink();

// The definition with identifier `id`; nullopt when there is none.
std::optional<LnkRecord> linkDefinition(std::int32_t id);

// Tries to open the definition's stock file as "Link to" does: an empty text when
// it opens (or the type has none), else why not.
std::string stockFileProblem(const LnkRecord& link);
// "Link to": tests the stock file and, when it opens, makes `link` the active link.
// A stock file that cannot be opened is reported under "LINK ERROR" and nothing
// changes. True when linked.
bool linkTo(const LnkRecord& link);
// Drops the link (CTL:LINKED_ID back to "not linked"), as the views do when the
// stock file can no longer be opened.
bool unlink();

// Counts every change of the active link, so that open windows can notice it.
int linkGeneration();

} // namespace linked
