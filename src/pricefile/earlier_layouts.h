#pragma once

#include "store/table_spec.h"

namespace core {

// The record layouts of files written by the earlier version of the program,
// read only by the upgrade (and by the tool tests use to write such files).
// Catalogue: no sells 2-6, no bin or quantity on hand, a 4-character class code;
// code tables with 2-character codes; settings with five column names.
const store::TableSpec& earlierCatSpec();
// Catalogue of the current fields, stored in position order rather than by code.
const store::TableSpec& positionOrderCatSpec();
const store::TableSpec& earlierDisSpec();
const store::TableSpec& earlierTaxSpec();
const store::TableSpec& earlierMkuSpec();
const store::TableSpec& earlierSetSpec();
// Control record: the unused field after the phone group is a LONG.
const store::TableSpec& earlierCtlSpec();

} // namespace core
