/*
 * Maps store error codes to their standard texts and builds Status values from them. makeStatus
 * looks up the code's text and, when a detail is given, adds it after a colon.
 */
#include "store/status.h"

namespace store {

std::string errorText(int code) {
    switch (code) {
    case kOk:
        return "No error";
    case kFileNotFound:
        return "File Not Found";
    case kAccessDenied:
        return "Access Denied";
    case kFileLocked:
        return "File Is Locked";
    case kNoMoreRecords:
        return "Record Not Available";
    case kRecordNotFound:
        return "Record Not Found";
    case kInvalidDataFile:
        return "Invalid Data File";
    case kFileNotOpen:
        return "File Not Open";
    case kDuplicateKey:
        return "Creates Duplicate Key";
    case kKeysNeedRebuilding:
        return "Keys Need Rebuilding";
    case kLayoutDiffers:
        return "Invalid Record Declaration";
    case kFileAlreadyOpen:
        return "File Already Open";
    case kChangedByOtherStation:
        return "Record Changed By Another Station";
    // Any code without a case of its own, kFileSystemError among them, reads "File System Error".
    default:
        return "File System Error";
    }
}

Status makeStatus(int code, const std::string& detail) {
    // keyName stays empty here. For example, makeStatus(kFileNotOpen, "CAT") gives the text "File
    // Not Open: CAT", and an empty detail leaves the bare text.
    Status status{code, errorText(code), {}};
    if (!detail.empty()) status.text += ": " + detail;
    return status;
}

} // namespace store
