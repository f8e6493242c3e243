#pragma once

#include <memory>
#include <string>

namespace runtime {

// An INI file with Windows semantics: section and key names ignore case, the
// first of duplicate keys wins, and everything the program does not touch
// (other sections, comments) is kept when the file is written back.
class IniFile {
public:
    // Loads `path` if it exists; a missing file is an empty INI file.
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::string& path() const { return m_path; }
    // Returns the value, or `fallback` when the key is absent.
    std::string get(const std::string& section, const std::string& key,
                    const std::string& fallback = {}) const;
    bool has(const std::string& section, const std::string& key) const;
    void set(const std::string& section, const std::string& key, const std::string& value);
    void remove(const std::string& section, const std::string& key);
    // Writes the file whole (beside it, synced, renamed over it); returns false and leaves the
    // old file when it cannot be written. saveError() says why, "" when it was written.
    [[nodiscard]] bool save() const;
    [[nodiscard]] std::string saveError() const;

private:
    std::string m_path;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace runtime
