#pragma once

namespace coreui {

// Registers the frame's own windows: Setup Options, Help and About.
void registerFrameProcedures();

} // namespace coreui
