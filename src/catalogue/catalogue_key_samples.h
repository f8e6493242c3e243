#pragma once

#include "catalogue/catalogue_browser.h"

#include <string>
#include <vector>

namespace core {

// Key values of one catalogue order taken at even steps along the whole key, so
// that a scroll bar can follow the key and a drag can jump to a place in it
// without counting records or skipping through them.
class KeySamples {
public:
    KeySamples() = default;
    // Walks the order's key once (on a connection of its own, so a worker thread can
    // do it) and keeps at most about `target` values, always the first and the last.
    static KeySamples take(const std::string& path, SortOrder order, std::size_t target = 1000);

    SortOrder order() const { return m_order; }
    bool empty() const { return m_values.empty(); }
    // Where `value` lies along the key: 0 at the first part, 1 at the last.
    double fraction(const std::string& value) const;
    // The sampled key value nearest to `fraction` along the key.
    std::string valueAt(double fraction) const;

private:
    bool less(const std::string& a, const std::string& b) const;

    SortOrder m_order = SortOrder::Code;
    std::vector<std::string> m_values;
};

} // namespace core
