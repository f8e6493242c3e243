#pragma once

namespace coreui {

// Registers the windows of the core: Setup Options, Help and About.
void registerCoreProcedures();

} // namespace coreui
