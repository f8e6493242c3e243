#pragma once

#include "finder/found_part.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace finder {

// The most rows one search gives unless more are asked for.
inline constexpr int kRowsPerSearch = 200;

// A search for a part over several price files at once. Each price file is opened
// on the first search, through the open step (which builds a missing search index),
// in a context of this object's own: a search runs wholly on one thread.
class PartSearch {
public:
    explicit PartSearch(std::vector<std::string> priceFiles);
    ~PartSearch();
    PartSearch(const PartSearch&) = delete;
    PartSearch& operator=(const PartSearch&) = delete;

    // Called between steps; true stops the search (a newer keystroke).
    using Stop = std::function<bool()>;
    // Up to `limit` parts whose code starts with `text` (compared as searchCode()
    // does) or where every word of `text` starts a word of the description: the exact
    // code first, then code prefixes in code order, then descriptions in description
    // order. Empty when stopped.
    std::vector<FoundPart> find(const std::string& text, int limit = kRowsPerSearch,
                                const Stop& stop = {});
    // Why a price file could not be searched, one line each.
    const std::vector<std::string>& problems() const { return m_problems; }

private:
    struct Source;
    struct Candidate;
    bool openSources();
    // Adds the parts at `positions` of `source` to `candidates`, matched by code
    // (exactly when the code is `code`) or by description as `kind` says.
    void collect(Source& source, const std::vector<std::int64_t>& positions, Match kind,
                 const std::string& code, std::vector<Candidate>& candidates);
    FoundPart describe(Candidate& candidate);

    std::vector<std::string> m_paths;
    std::vector<std::unique_ptr<Source>> m_sources;
    std::vector<std::string> m_problems;
    bool m_opened = false;
    struct Linked;
    std::unique_ptr<Linked> m_linked;
};

// Marks in `rows` the lowest cost of each code that more than one price file holds.
void markCheapest(std::vector<FoundPart>& rows);

} // namespace finder
