/*
 * Brings a supplier's delivery from where it lies into a work folder and unpacks its archives
 * there. prepareWorkFolder decides whether to copy, for removable media or for a source folder the
 * check says cannot be written. That choice, kept in m_copied and m_workFolder, steers copyFiles,
 * filesToUnpack, unpack and removeWorkFolder, so prepareWorkFolder must run before them. A copied
 * delivery's work folder is claimed by an exclusive flock on a ".lock" file beside it. m_hold
 * keeps that lock until its last shared copy goes.
 */
#include "import/deliveries/opea_delivery.h"

#include "import/deliveries/archive_unpack.h"
#include "import/deliveries/file_masks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace import {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Creates `folder` (and those above it) for this user only; false when it cannot.
bool makePrivateFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // A symlink standing where the folder should be is refused, so files are not unpacked through
    // a link into another place. The folder is then set to owner-only access.
    if (!fs::is_directory(folder, error) || fs::is_symlink(folder, error)) return false;
    fs::permissions(folder, fs::perms::owner_all, error);
    // The system is asked whether this user can write, rather than relying on the permissions
    // call, whose error is not looked at.
    return ::access(folder.c_str(), W_OK) == 0;
}

// An exclusive lock on the file beside a work folder, let go with the last copy of the
// delivery (or with its process).
class FolderHold {
public:
    explicit FolderHold(int file) : m_file(file) {}
    // Closing the descriptor lets go of the flock.
    ~FolderHold() { ::close(m_file); }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

private:
    int m_file;
};

// Takes the work folder for this import alone, so that a second import at the same
// time takes another folder instead of emptying this one's; null when it is taken.
std::shared_ptr<FolderHold> holdFolder(const fs::path& folder) {
    const std::string lock = folder.string() + ".lock";
    // O_NOFOLLOW refuses a lock path that is a symlink; a new lock file is readable and writable
    // by its owner only.
    const int file = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return nullptr;
    auto hold = std::make_shared<FolderHold>(file);
    // LOCK_NB makes a lock held by another import fail at once instead of waiting, so
    // prepareWorkFolder moves to the next choice. On failure the hold is dropped here and its
    // destructor closes the file.
    return ::flock(file, LOCK_EX | LOCK_NB) == 0 ? hold : nullptr;
}

// Deletes what the folder holds, write protection cleared first.
void emptyFolder(const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        // Errors are ignored, so an entry that cannot be removed stays and the loop goes on.
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, error);
        fs::remove_all(entry.path(), error);
    }
}

const char* const kExtracting = "Extracting Price Files, Please Wait...";

DeliveryMessage notUnpacked(const std::string& path, const std::string& detail) {
    return {"Critical Error Message",
            "The archive " + path +
                " cannot be unpacked on this system\nPlease notify technical support "
                "immediately!",
            detail};
}

void nameRefused(const std::string& archive, const UnpackedArchive& unpacked,
                 std::vector<std::string>& refused) {
    // Each refused entry is prefixed with the archive's file name, as "PARTS.ZIP: " followed by
    // the entry.
    const std::string name = fs::path(archive).filename().string();
    for (const auto& entry : unpacked.refused)
        refused.push_back(name + ": " + entry);
}

// The file of `folder` named like `path` with extension `extension`, in any case.
std::string sibling(const std::string& path, const std::string& extension) {
    const fs::path file(path);
    // The lookup ignores case, so "A.BRP" finds "a.exe"; when several match, the first in name
    // order wins.
    const auto found =
        listMatching(file.parent_path().string(), file.stem().string() + "." + extension);
    return found.empty() ? std::string() : found.front();
}

} // namespace

bool canWriteIn(const std::string& folder) {
    if (::access(folder.c_str(), W_OK) != 0) return false;
    // The process id keeps the probes of imports running at once apart; O_EXCL fails rather than
    // reuse a file already there.
    const std::string probe = folder + "/.pricedex-probe-" + std::to_string(::getpid());
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return false;
    ::close(file);
    ::unlink(probe.c_str());
    return true;
}

Delivery::Delivery(std::string importFrom, DeliveryMode mode, MediaKind kind, FolderCheck writable)
    : m_importFrom(std::move(importFrom)), m_mode(mode), m_removable(isRemovable(kind)),
      m_writable(std::move(writable)) {}

// For a file given as Import From, its parent; a bare file name has an empty parent, so "." stands
// for the current folder.
std::string Delivery::sourceFolder() const {
    if (isFolder(m_importFrom)) return m_importFrom;
    const std::string parent = fs::path(m_importFrom).parent_path().string();
    return parent.empty() ? "." : parent;
}

std::vector<std::string> Delivery::workFolderChoices() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // XDG_CACHE_HOME, else $HOME/.cache, else no cache choice at all; a variable set to "" counts
    // as unset.
    const fs::path cacheFolder = cache && *cache ? fs::path(cache)
                                 : home && *home ? fs::path(home) / ".cache"
                                                 : fs::path();
    std::vector<std::string> choices;
    if (!cacheFolder.empty()) choices.push_back((cacheFolder / "pricedex" / "~temp").string());
    std::error_code error;
    // The uid in the name keeps different users' folders apart. When temp_directory_path fails it
    // gives an empty path, and this choice becomes relative to the current folder.
    choices.push_back(
        (fs::temp_directory_path(error) / ("pricedex-" + std::to_string(::getuid())) / "~Imprt")
            .string());
    return choices;
}

std::optional<DeliveryMessage> Delivery::checkSource() const {
    // Only removable media are checked: a folder must list some regular file, and a single file
    // must be a regular file.
    if (!m_removable) return std::nullopt;
    const bool any = isFolder(m_importFrom) ? !listMatching(m_importFrom, "*").empty()
                                            : fs::is_regular_file(m_importFrom);
    if (any) return std::nullopt;
    return DeliveryMessage{"FILE ERROR", "No Files Found at " + m_importFrom, {}};
}

std::optional<DeliveryMessage> Delivery::prepareWorkFolder() {
    // The writability check is put to the source's folder, not to Import From itself, which may be
    // a file.
    m_copied = m_removable || !m_writable(sourceFolder());
    if (!m_copied) {
        m_workFolder = sourceFolder();
        return std::nullopt;
    }
    std::string detail;
    for (const auto& choice : workFolderChoices()) {
        // Choices are tried in order; one that cannot be made, or that another import holds, is
        // passed over. Once any choice was found held, the detail says so even if a later choice
        // failed for another reason.
        if (!makePrivateFolder(choice)) continue;
        m_hold = holdFolder(choice);
        if (!m_hold) {
            detail = "the work folders are in use by other imports";
            continue;
        }
        m_workFolder = choice;
        // The folder is emptied only after the lock is taken, so an import never empties a folder
        // another import is using.
        emptyFolder(choice);
        return std::nullopt;
    }
    return DeliveryMessage{"Critical Error", "Unable to create OPEA directory", detail};
}

std::optional<DeliveryMessage> Delivery::copyFiles(const StatusLine& status) const {
    if (!m_copied) return std::nullopt;
    const std::string from = sourceFolder();
    for (const auto& path : listMatching(from, "*")) {
        const std::string name = fs::path(path).filename().string();
        // Comparing in upper case skips OPEA.EXE in any case.
        if (upper(name) == "OPEA.EXE") continue;
        status("Copying " + upper(name) + " From " + from);
        std::error_code error;
        // Only the source's top-level regular files are copied, since listMatching skips folders
        // and links. A file of the same name in the work folder is overwritten, and the first
        // failure stops the copy.
        fs::copy_file(path, fs::path(m_workFolder) / name, fs::copy_options::overwrite_existing,
                      error);
        if (error) return DeliveryMessage{"FILE ERROR", "Unable to copy " + path, error.message()};
    }
    return std::nullopt;
}

std::vector<std::string> Delivery::filesToUnpack() const {
    // A copied delivery is unpacked from the work folder; otherwise from the folder named by
    // Import From, or from that single file.
    if (m_copied) return listMatching(m_workFolder, "*");
    if (isFolder(m_importFrom)) return listMatching(m_importFrom, "*");
    return fs::is_regular_file(m_importFrom) ? std::vector<std::string>{m_importFrom}
                                             : std::vector<std::string>{};
}

std::optional<DeliveryMessage> Delivery::unpack(const StatusLine& status,
                                                std::vector<DeliveryMessage>& warnings,
                                                std::vector<std::string>& refused) const {
    const auto runSelfExtractor = [&](const std::string& path) {
        status(kExtracting);
        const UnpackedArchive unpacked = unpackArchive(path, m_workFolder);
        nameRefused(path, unpacked, refused);
        // A self-extractor that is not recognised or fails only adds a warning, and the loop goes
        // on to the next file.
        if (!unpacked.recognised || !unpacked.status)
            warnings.push_back(notUnpacked(path, unpacked.status.text));
    };
    for (const auto& path : filesToUnpack()) {
        const std::string extension = upperExtension(path);
        if (extension == "EXE") {
            runSelfExtractor(path);
        } else if (extension == "ZIP" || extension == "BRP") {
            const UnpackedArchive unpacked = unpackArchive(path, m_workFolder);
            nameRefused(path, unpacked, refused);
            if (!unpacked.recognised || !unpacked.status)
                return DeliveryMessage{"DynaZIP Message", "Error while unzipping files!",
                                       unpacked.recognised ? unpacked.status.text
                                                           : path + " is not a zip archive"};
            // A BRP container is expected to hold a self-extractor of its own name. That program
            // is looked for in the work folder, where the container was just unpacked.
            if (extension == "BRP") {
                const std::string program =
                    sibling(m_workFolder + "/" + fs::path(path).filename().string(), "EXE");
                if (program.empty())
                    warnings.push_back(
                        notUnpacked(fs::path(path).replace_extension(".EXE").string(),
                                    "the container holds no program of its name"));
                else
                    runSelfExtractor(program);
            }
        }
    }
    return std::nullopt;
}

std::string Delivery::mask() const {
    // A folder imports everything. An archive gives its stem followed by "*.*", the stem cut to
    // six characters for OPEA: "ABCDEFGH.ZIP" gives "ABCDEF*.*". Any other file is its own mask.
    if (isFolder(m_importFrom)) return "*.*";
    const fs::path file(m_importFrom);
    const std::string extension = upperExtension(m_importFrom);
    if (extension == "EXE" || extension == "ARC" || extension == "ZIP" || extension == "BRP") {
        const std::string stem = file.stem().string();
        return (m_mode == DeliveryMode::Opea ? stem.substr(0, 6) : stem) + "*.*";
    }
    return file.filename().string();
}

void Delivery::removeWorkFolder() const {
    // Only a copied delivery's own work folder is removed; a source folder used in place is never
    // touched.
    if (!m_copied || m_workFolder.empty()) return;
    emptyFolder(m_workFolder);
    std::error_code error;
    // fs::remove takes an empty folder only, and the ".lock" file beside it stays.
    fs::remove(m_workFolder, error);
}

} // namespace import
