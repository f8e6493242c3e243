#pragma once

#include "store/table_spec.h"

#include <array>

namespace linked {

// The files of the linked programs this system reads and writes: the Torquely
// stock file, and the seventeen files of KORVO. In our store each is a data file
// in the link's data path holding one table named after the file's prefix.
enum class LinkedFile {
    STK,
    ASTK,
    STM,
    ALOC,
    ACR,
    ADB,
    AGL,
    GCD,
    ACTL,
    VH,
    BKH,
    BKL,
    AORH,
    AORL,
    AAL,
    ACAT,
    AWSUP,
    GRP
};

inline constexpr std::array kKorvoFiles = {
    LinkedFile::ASTK,  LinkedFile::STM,  LinkedFile::ALOC, LinkedFile::ACR, LinkedFile::ADB,
    LinkedFile::AGL,   LinkedFile::GCD,  LinkedFile::ACTL, LinkedFile::VH,  LinkedFile::BKH,
    LinkedFile::BKL,   LinkedFile::AORH, LinkedFile::AORL, LinkedFile::AAL, LinkedFile::ACAT,
    LinkedFile::AWSUP, LinkedFile::GRP};

// Which of the linked program's owner passwords a file is opened with.
enum class OwnerPassword { None, Program, Lines, Control };

struct LinkedFileInfo {
    const char* prefix;   // "ASTK", also the table's name
    const char* fileName; // "KVSTKLOC.TPS"; the stock files take the link's stock name
    const char* role;     // "KORVO stock per location"
    OwnerPassword password;
    int recordBytes; // the linked program's record, memos not counted
};

const LinkedFileInfo& linkedFileInfo(LinkedFile file);
// Every field in record order (arrays as numbered fields, PERCENT_1 .. PERCENT_6),
// the memos last, and the keys. Fields that overlay the start of another field
// take no column; their keys index the whole field, which sorts the same.
const store::TableSpec& linkedSpec(LinkedFile file);
// The bytes the declared fields take in the linked program's record.
int declaredRecordBytes(LinkedFile file);

} // namespace linked
