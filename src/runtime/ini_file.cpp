/*
 * Wraps a SimpleIni document behind a private Impl. The constructor loads the file once, and get,
 * has, set and remove work only on the document in memory. Nothing reaches disk until save or
 * saveError serializes the whole document and hands it to replaceWhole.
 */
#include "runtime/ini_file.h"

#include "runtime/file_write.h"

#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <filesystem>

namespace runtime {

struct IniFile::Impl {
    // Case-insensitive; duplicate keys are kept so that reading returns the first.
    CSimpleIniA ini{false, true, false};
};

IniFile::IniFile(std::string path) : m_path(std::move(path)), m_impl(std::make_unique<Impl>()) {
    if (std::filesystem::exists(m_path)) m_impl->ini.LoadFile(m_path.c_str());
}

IniFile::~IniFile() = default;

std::string IniFile::get(const std::string& section, const std::string& key,
                         const std::string& fallback) const {
    const char* value = m_impl->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : fallback;
}

bool IniFile::has(const std::string& section, const std::string& key) const {
    return m_impl->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    // With forced replace, an existing key's value is overwritten instead of another duplicate
    // being added.
    m_impl->ini.SetValue(section.c_str(), key.c_str(), value.c_str(), nullptr, true);
}

void IniFile::remove(const std::string& section, const std::string& key) {
    // The final true also removes the section when its last key goes.
    m_impl->ini.Delete(section.c_str(), key.c_str(), true);
}

// Keeps only whether the save worked; callers that need the reason use saveError.
bool IniFile::save() const { return saveError().empty(); }

std::string IniFile::saveError() const {
    std::string text;
    // Serialized to memory first, without a byte-order mark, so a failure here never touches the
    // file.
    if (m_impl->ini.Save(text, false) < 0) return m_path + ": the settings cannot be put into words";
    return replaceWhole(m_path, text, "ini write");
}

} // namespace runtime
