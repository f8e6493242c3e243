#pragma once

class QKeyEvent;

namespace core {
class CatalogueBrowser;
}

namespace coreui {

// The keys every parts list answers the same way: arrows, page keys, Home and
// End move; typed characters and Backspace search the current order. True when
// `key` was one of them.
bool moveByKey(core::CatalogueBrowser& browser, const QKeyEvent* key);

} // namespace coreui
