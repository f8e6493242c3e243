#pragma once

namespace store {

// When the environment asks for I/O faults (runtime/fault_points.h), makes every connection
// of this process use a layer over the default SQLite file system that counts the calls on
// data files and their journals as fault points and fails the chosen one. Otherwise does
// nothing. Called once, before the first connection.
void useFaultLayerWhenAsked();

} // namespace store
