#pragma once

#include "store/record_layout.h"

#include <cstdint>
#include <string>

namespace import {

// A saved import map (ImpLayt\!ImpLayT) and its rows, one per destination field.
struct ImplRecord {
    std::int32_t SYSID = 0;
    std::string FILENAME, SOURCEFILE, TYPE, Description;
};
struct SubimRecord {
    std::int32_t SYSID = 0, SOURCESEQ = 0, DESTFSEQ = 0;
    std::string DUPEFIELD, OVERRIDE;
};

// A saved flat layout (ImpFlat\!FlatLayT) and its fields.
struct Flat1Record {
    std::int32_t SYSID = 0;
    std::string FILENAME, SOURCEFILE, DESCRIPTION;
};
struct Subflat1Record {
    std::int32_t SYSID = 0, STARTPOS = 0, LENGTH = 0, ID = 0;
};

const store::Layout<ImplRecord>& implLayout();
const store::Layout<SubimRecord>& subimLayout();
const store::Layout<Flat1Record>& flat1Layout();
const store::Layout<Subflat1Record>& subflat1Layout();

// Deleting a saved map or flat layout deletes its rows in the same transaction.
void registerDeleteRules();

} // namespace import
