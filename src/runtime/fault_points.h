#pragma once

namespace runtime {

// The program's I/O points (each call on a data file or its journal, each write, sync and
// rename of the program's other files) counted in one sequence, so that a test can make the
// Nth of them fail and check what the program makes of it. Idle unless the environment asks:
//   PRICEDEX_FAULT_AT=N         point N fails
//   PRICEDEX_FAULT_MODE=persistent   ... and every point after it (default: N alone)
//   PRICEDEX_FAULT_LOG=FILE     each point met is appended to FILE as "N name"
bool faultsAsked();

// Counts one I/O point named `point`; true when it is to fail.
bool faultAt(const char* point);

} // namespace runtime
