#pragma once

#include <string>

namespace import {

// What kind of drive holds a path, as the delivery handling needs to know it.
enum class MediaKind {
    Fixed,     // a disk of the machine, or a network folder
    Removable, // a removable drive (USB stick, card) or an optical disc
    Diskette,  // a floppy disk drive
};

// Asks the system which block device holds `path` (or, for a path not there yet, the
// nearest folder above it or the mount point the file-system table names for it) and
// whether that device is removable, optical or a floppy drive.
MediaKind mediaKind(const std::string& path);

inline bool isRemovable(MediaKind kind) {
    return kind != MediaKind::Fixed;
}

// The mount point of the first mounted removable medium, with a trailing '/', or ""
// when none is mounted.
std::string firstRemovableMount();

} // namespace import
