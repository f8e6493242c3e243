#pragma once

#include "runtime/messages.h"

namespace coreui {

// Shows the program's messages as message boxes over the active window.
class QtMessagePresenter : public runtime::MessagePresenter {
public:
    runtime::Button present(const runtime::Message& message) override;
};

} // namespace coreui
