#pragma once

#include <functional>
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

// A supplier's delivery on its way into a price file: where it is ("Import From"),
// the work folder its files are unpacked in, and the mask of the files to import.
// Removable media are copied to a work folder of the user's own; a folder on a fixed
// disk is its own work folder. Each step returns the message that stops the import,
// or nothing.
class Delivery {
public:
    Delivery(std::string importFrom, DeliveryMode mode, bool removable);

    bool removable() const { return m_removable; }
    const std::string& workFolder() const { return m_workFolder; }

    // Removable media: the source must hold files ("FILE ERROR").
    std::optional<DeliveryMessage> checkSource() const;
    // Makes and empties the user's work folder for removable media ("Critical Error"),
    // or takes the source's folder.
    std::optional<DeliveryMessage> prepareWorkFolder();
    // Removable media: copies every file of the source folder but "OPEA.EXE".
    std::optional<DeliveryMessage> copyFiles(const StatusLine& status) const;
    // Unpacks the archives by their extensions; a zip that cannot be read stops it
    // ("DynaZIP Message"), a self-extractor of an unknown kind is reported in
    // `warnings` and passed over. Entries refused for safety are named in `refused`.
    std::optional<DeliveryMessage> unpack(const StatusLine& status,
                                          std::vector<DeliveryMessage>& warnings,
                                          std::vector<std::string>& refused) const;
    // The mask of the files the routine imports.
    std::string mask() const;
    // After a completed import from removable media: the work folder goes.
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
    std::string m_workFolder;
};

} // namespace import
