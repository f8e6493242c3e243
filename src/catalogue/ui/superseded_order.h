#pragma once

#include <QString>

namespace core {
class CatalogueBrowser;
}

namespace coreui {

// The code to order for the highlighted part: when another part replaces it in the
// end, the counter is asked whether to order that one instead. Empty when nothing is
// highlighted or the question was cancelled.
QString codeToOrder(core::CatalogueBrowser& browser);

} // namespace coreui
