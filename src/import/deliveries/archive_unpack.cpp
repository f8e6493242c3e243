/*
 * Unpacks zip and LHA archives into a folder entry by entry, refusing any entry whose name, type
 * or destination could place it outside. Each name is split into relative steps, and the folders
 * along it are created or checked one at a time without following links. A regular file is then
 * written fresh. One running byte total is shared by all entries, so the limit caps the whole
 * archive, and reaching it removes the entry being written and stops.
 */
#include "import/deliveries/archive_unpack.h"

#include "runtime/file_write.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace import {
namespace {

// The reader's own words for a failure; a damaged archive may leave it none.
std::string readerError(archive* reader) {
    const char* text = archive_error_string(reader);
    return text ? text : "the archive is damaged";
}

namespace fs = std::filesystem;

constexpr std::uint64_t kExpansion = 100;
// The limit is 100 times the archive's size but never below 256 MiB: a 10 MB archive may unpack to
// 1000 MB, and a 1 MB archive still gets 256 MiB.
constexpr std::uint64_t kFloor = 256ull << 20;

struct ArchiveCloser {
    // The owning pointer frees the libarchive reader on every return from unpackArchive.
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ArchiveCloser>;

// The entry's path as relative steps inside the folder, or empty with `why` set.
// Backslashes count as separators: archives made on DOS use them.
std::vector<std::string> safeSteps(const char* name, std::string& why) {
    std::vector<std::string> steps;
    if (!name || !*name) {
        why = "no name";
        return steps;
    }
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    // After the swap, a leading slash or a colon in second place marks an absolute path, so a
    // drive-relative name like "C:x" is refused too.
    if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) {
        why = "absolute path";
        return steps;
    }
    std::stringstream in(path);
    for (std::string step; std::getline(in, step, '/');) {
        // Empty and "." steps are dropped, so "a//./b" gives a and b, and a name made only of such
        // steps gives no steps.
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            why = "path leaves the folder";
            return {};
        }
        steps.push_back(step);
    }
    if (steps.empty()) why = "no name";
    return steps;
}

// Creates the first `count` folders of `steps` under `root`, refusing any that is a
// link or not a folder; the full path of `steps`, or empty with `why` set.
fs::path makeFolders(const fs::path& root, const std::vector<std::string>& steps, std::size_t count,
                     std::string& why) {
    fs::path current = root;
    for (std::size_t i = 0; i < count; ++i) {
        current /= steps[i];
        std::error_code error;
        // symlink_status does not follow a link, so a link planted by an earlier entry cannot
        // redirect later writes out of the folder.
        const fs::file_status status = fs::symlink_status(current, error);
        if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
            why = "folder in the way is a link or a file";
            return {};
        }
        if (!fs::exists(status) && !fs::create_directory(current, error)) {
            why = "cannot create folder: " + error.message();
            return {};
        }
    }
    // A folder entry asks for all its steps, while a file entry asks for all but the last, which
    // is joined on as the file name.
    return count == steps.size() ? current : current / steps.back();
}

// Writes the entry's data to `target` (a new file: whatever stood there is removed
// first, and a link is never followed), counting into `total`.
store::Status writeEntry(archive* reader, const fs::path& target, std::uint64_t limit,
                         std::uint64_t& total, bool& tooLarge) {
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error)))
        return store::makeStatus(store::kFileSystemError, target.string() + " is a folder");
    ::unlink(target.c_str());
    const int out =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) return store::makeStatus(store::kAccessDenied, target.string());
    char buffer[1 << 16];
    store::Status status;
    for (;;) {
        const la_ssize_t got = archive_read_data(reader, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            status = store::makeStatus(store::kInvalidDataFile, readerError(reader));
            break;
        }
        total += static_cast<std::uint64_t>(got);
        // The total is checked before the chunk is written, so no byte past the limit reaches the
        // disk.
        if (total > limit) {
            tooLarge = true;
            break;
        }
        if (!runtime::writeWhole(out, {buffer, static_cast<std::size_t>(got)}, "unpacked write")) {
            status = store::makeStatus(store::kFileSystemError, "writing " + target.string());
            break;
        }
    }
    if (::close(out) != 0 && status)
        status = store::makeStatus(store::kFileSystemError, "writing " + target.string());
    // A failed or oversized entry leaves no partial file behind.
    if (!status || tooLarge) ::unlink(target.c_str());
    return status;
}

Reader openReader(const std::string& path) {
    Reader reader(archive_read_new());
    archive_read_support_format_zip_seekable(reader.get());
    archive_read_support_format_lha(reader.get());
    if (archive_read_open_filename(reader.get(), path.c_str(), 1 << 16) != ARCHIVE_OK)
        return nullptr;
    return reader;
}

} // namespace

std::uint64_t unpackLimit(std::uint64_t archiveSize) {
    return std::max(archiveSize * kExpansion, kFloor);
}

UnpackedArchive unpackArchive(const std::string& archivePath, const std::string& folder,
                              std::uint64_t limit) {
    UnpackedArchive result;
    Reader reader = openReader(archivePath);
    if (!reader) {
        result.recognised = false;
        return result;
    }
    std::error_code error;
    if (limit == 0) limit = unpackLimit(fs::file_size(archivePath, error));
    const fs::path root(folder);
    std::uint64_t total = 0;
    archive_entry* entry = nullptr;
    int read;
    while ((read = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname_utf8(entry);
        // The UTF-8 name is preferred with the raw name as the fallback, and "?" stands for a
        // nameless entry in messages.
        if (!name) name = archive_entry_pathname(entry);
        const std::string shown = name ? name : "?";
        std::string why;
        const std::vector<std::string> steps = safeSteps(name, why);
        const auto type = archive_entry_filetype(entry);
        if (why.empty() && (type == AE_IFLNK || archive_entry_hardlink(entry)))
            why = "a link";
        else if (why.empty() && type != AE_IFREG && type != AE_IFDIR && type != 0)
            why = "not a file";
        if (why.empty() && type == AE_IFDIR) {
            makeFolders(root, steps, steps.size(), why);
        } else if (why.empty()) {
            const fs::path target = makeFolders(root, steps, steps.size() - 1, why);
            bool tooLarge = false;
            if (why.empty()) {
                result.status = writeEntry(reader.get(), target, limit, total, tooLarge);
                // A failed write stops the whole unpack, and the files already written stay
                // listed.
                if (!result.status) return result;
                if (tooLarge) {
                    result.refused.push_back(shown + ": unpacks far beyond the archive's size; "
                                                     "it and the entries after it were left out");
                    return result;
                }
                result.files.push_back(target.string());
            }
        }
        if (!why.empty()) result.refused.push_back(shown + ": " + why);
    }
    // Any header result other than OK ends the loop, and only a clean end of the archive leaves
    // the status untouched.
    if (read != ARCHIVE_EOF)
        result.status = store::makeStatus(store::kInvalidDataFile, readerError(reader.get()));
    return result;
}

} // namespace import
