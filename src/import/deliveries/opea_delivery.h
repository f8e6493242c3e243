#pragma once

#include "import/deliveries/removable_media.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace import {

// Which supplier's routine reads the delivery; it settles the window's title and the
// file mask of archives.
enum class DeliveryMode { Opea, Electrolux, Prime };

// A message for the user: its title, its text, and what the system said, if anything.
struct DeliveryMessage {
    std::string title, text, detail;
};

using StatusLine = std::function<void(const std::string&)>;
// Whether files can be made in a folder.
using FolderCheck = std::function<bool(const std::string& folder)>;

// True when this user can make files in `folder`: the system grants it and a probe
// file can be made there (and is removed), which also tells for shares and mounts
// whose permission bits say otherwise.
bool canWriteIn(const std::string& folder);

// A supplier's delivery on its way into a price file: where it is ("Import From"),
// the work folder its files are unpacked in, and the mask of the files to import.
// Removable media, and a folder that cannot be written (a read-only share or disc
// image, where nothing can be unpacked), are copied to a work folder of the user's
// own; any other folder is its own work folder. The window and the command line
// both decide so. Each step returns the message that stops the import, or nothing.
class Delivery {
public:
    Delivery(std::string importFrom, DeliveryMode mode, MediaKind kind,
             FolderCheck writable = canWriteIn);

    // Known once the work folder is prepared: the delivery was copied into it.
    bool copied() const { return m_copied; }
    const std::string& workFolder() const { return m_workFolder; }

    // Removable media: the source must hold files ("FILE ERROR").
    std::optional<DeliveryMessage> checkSource() const;
    // Makes and empties the user's work folder for removable media or an unwritable
    // source folder ("Critical Error"), held for this delivery alone while it lasts, or
    // takes the source's folder.
    std::optional<DeliveryMessage> prepareWorkFolder();
    // Into the user's work folder: every file of the source folder but "OPEA.EXE".
    std::optional<DeliveryMessage> copyFiles(const StatusLine& status) const;
    // Unpacks the archives by their extensions; a zip that cannot be read stops it
    // ("DynaZIP Message"), a self-extractor of an unknown kind is reported in
    // `warnings` and passed over. Entries refused for safety are named in `refused`.
    std::optional<DeliveryMessage> unpack(const StatusLine& status,
                                          std::vector<DeliveryMessage>& warnings,
                                          std::vector<std::string>& refused) const;
    // The mask of the files the routine imports.
    std::string mask() const;
    // After a completed import through the user's work folder: the folder goes.
    void removeWorkFolder() const;

    // The user's work folders for removable media: "~temp" in the user's cache
    // folder, else "~Imprt" in a temporary folder of the user's own.
    static std::vector<std::string> workFolderChoices();

private:
    std::string sourceFolder() const;
    std::vector<std::string> filesToUnpack() const;

    std::string m_importFrom;
    DeliveryMode m_mode;
    bool m_removable;
    FolderCheck m_writable;
    bool m_copied = false;
    std::string m_workFolder;
    std::shared_ptr<void> m_hold; // the work folder, for this import alone
};

} // namespace import
