#pragma once

#include <string>

namespace store {

// Error codes the program tests, with the store's own additions.
enum ErrorCode : int {
    kOk = 0,
    kAccessDenied = 5,
    kFileNotFound = 2,
    kFileLocked = 32,
    kNoMoreRecords = 33,
    kRecordNotFound = 35,
    kInvalidDataFile = 36,
    kFileNotOpen = 37,
    kDuplicateKey = 40,
    kKeysNeedRebuilding = 46,
    kLayoutDiffers = 47,
    kFileAlreadyOpen = 52,
    kChangedByOtherStation = 89,
    kFileSystemError = 90,
};

// Outcome of a store operation: 0 for success, otherwise an error code and a
// readable text (the storage layer's error text that messages quote).
struct Status {
    int code = kOk;
    std::string text;
    // For kDuplicateKey: the declared name of the key, such as "CAT:K_CODE".
    std::string keyName;

    bool ok() const { return code == kOk; }
    explicit operator bool() const { return ok(); }
};

// The standard text of an error code.
std::string errorText(int code);
Status makeStatus(int code, const std::string& detail = {});

} // namespace store
