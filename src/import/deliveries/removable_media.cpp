/*
 * Tells whether a path lies on a diskette, on removable media or on a fixed disk, and finds the
 * first removable file system mounted. mediaKind asks /etc/fstab first, by the longest mount point
 * the absolute path lies under, which answers even for a drive without its disc. Otherwise it
 * stats the nearest existing ancestor of the path and asks sysfs about that device.
 * firstRemovableMount walks /proc/self/mounts and returns the first device mount that sysfs calls
 * removable, with a trailing slash.
 */
#include "import/deliveries/removable_media.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <vector>

namespace import {
namespace {

namespace fs = std::filesystem;

// Mount tables escape blanks and tabs as octal ("\040").
std::string unescapeMountField(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash followed by three octal digits is decoded, so "\040" becomes a blank;
        // anything else is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            field.find_first_not_of("01234567", i + 1) >= i + 4) {
            text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

struct MountEntry {
    std::string device, mountPoint;
};

std::vector<MountEntry> mountTable(const std::string& file) {
    std::vector<MountEntry> entries;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        MountEntry entry;
        // Blank lines and '#' lines are skipped, as is a line with fewer than two fields.
        if (line.empty() || line[0] == '#' || !(fields >> entry.device >> entry.mountPoint))
            continue;
        entry.mountPoint = unescapeMountField(entry.mountPoint);
        entries.push_back(entry);
    }
    return entries;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether `path` is `folder` or lies under it.
bool isUnder(const std::string& path, const std::string& folder) {
    // The boundary check keeps "/media/cd" from taking "/media/cdrom"; a folder ending in '/',
    // such as "/", takes anything under it.
    return startsWith(path, folder) &&
           (path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/');
}

std::string readWord(const fs::path& file) {
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

// The kind of the block device `device` (major, minor), from its sysfs entry; a
// partition answers through its disk.
MediaKind deviceKind(dev_t device) {
    std::error_code error;
    // sysfs names block devices by major:minor. Resolving the link gives the device's place in the
    // tree, where a partition's parent is its disk.
    const fs::path entry = fs::canonical("/sys/dev/block/" + std::to_string(major(device)) + ":" +
                                             std::to_string(minor(device)),
                                         error);
    if (error) return MediaKind::Fixed;
    for (const fs::path& disk : {entry, entry.parent_path()}) {
        const std::string name = disk.filename().string();
        // Names starting "fd" are floppies. Names starting "sr", or a SCSI device type of 5, are
        // optical drives.
        if (startsWith(name, "fd")) return MediaKind::Diskette;
        if (startsWith(name, "sr") || readWord(disk / "device" / "type") == "5")
            return MediaKind::Removable;
        if (readWord(disk / "removable") == "1") return MediaKind::Removable;
        // Only a partition goes on to ask its parent; a whole disk stops after its own entry.
        if (!fs::exists(disk / "partition")) break;
    }
    return MediaKind::Fixed;
}

// A path not there (a drive without its disc): the table of file systems says what
// device its mount point names.
MediaKind kindFromFstab(const std::string& path) {
    // The longest matching mount point wins, so "/mnt/cdrom" beats "/".
    std::size_t longest = 0;
    std::string device;
    for (const auto& entry : mountTable("/etc/fstab"))
        if (entry.mountPoint.size() > longest && isUnder(path, entry.mountPoint))
            longest = entry.mountPoint.size(), device = entry.device;
    // A path under no fstab entry leaves the device empty and counts as fixed.
    if (startsWith(device, "/dev/fd")) return MediaKind::Diskette;
    if (startsWith(device, "/dev/sr") || startsWith(device, "/dev/cdrom"))
        return MediaKind::Removable;
    return MediaKind::Fixed;
}

} // namespace

MediaKind mediaKind(const std::string& path) {
    std::error_code error;
    fs::path existing = fs::absolute(path, error);
    // Climbs to the nearest ancestor that exists, stopping at the root, so a folder missing from a
    // mounted disc still leads to its device.
    while (!existing.empty() && !fs::exists(existing, error) && existing != existing.root_path())
        existing = existing.parent_path();
    struct stat info {};
    const MediaKind fromFstab = kindFromFstab(fs::absolute(path, error).string());
    // fstab answers first; only its "fixed" falls back to the device of the existing path.
    if (fromFstab != MediaKind::Fixed) return fromFstab;
    if (existing.empty() || ::stat(existing.c_str(), &info) != 0) return MediaKind::Fixed;
    return deviceKind(info.st_dev);
}

std::string firstRemovableMount() {
    for (const auto& entry : mountTable("/proc/self/mounts")) {
        // Only mounts of /dev devices are looked at, which passes over pseudo file systems such as
        // proc.
        if (!startsWith(entry.device, "/dev/")) continue;
        struct stat info {};
        // A listed mount point that stat cannot reach is skipped.
        if (::stat(entry.mountPoint.c_str(), &info) == 0 && isRemovable(deviceKind(info.st_dev)))
            return entry.mountPoint.back() == '/' ? entry.mountPoint : entry.mountPoint + "/";
    }
    return {};
}

} // namespace import
