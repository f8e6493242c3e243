#pragma once

#include <string>
#include <string_view>

namespace runtime {

// The one writer of the program's own files other than data files (INI, order, EDI, PDF,
// response and unpacked files). Each write, sync and rename is an I/O point a test can fail.
// Errors come back as a readable text naming the file; "" means done.

// A name beside `path` that no other process or writer uses: "<path>.<tag>-<pid>-<n>".
std::string besideName(const std::string& path, const char* tag);

// Writes all of `bytes` to `fd` (a short write is continued, EINTR retried); false with errno set.
bool writeWhole(int fd, std::string_view bytes, const char* point);
// fsync of `fd`; false with errno set.
bool syncFile(int fd, const char* point);
// Renames `from` over `to` and syncs the folder, so that the new name survives a crash.
std::string renameOver(const std::string& from, const std::string& to, const char* point);

// What `path` was before an append: undoAppend puts it back.
struct FileBefore {
    bool existed = false;
    long long size = 0;
};
// Appends `bytes` whole to `path` (made when missing) and syncs it; a failure puts the file back
// as it was and says why.
std::string appendWhole(const std::string& path, std::string_view bytes, const char* point,
                        FileBefore* before = nullptr);
std::string undoAppend(const std::string& path, const FileBefore& before);

// Replaces `path` by `bytes`: written beside it, synced, then renamed over it, so that the old
// file stays whole until the new one is.
std::string replaceWhole(const std::string& path, std::string_view bytes, const char* point);

} // namespace runtime
