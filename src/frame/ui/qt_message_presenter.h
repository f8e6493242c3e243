#pragma once

#include "runtime/messages.h"

namespace coreui {

// Shows the program's messages as message boxes over the active window.
class QtMessagePresenter : public runtime::MessagePresenter {
public:
    runtime::Button present(const runtime::Message& message) override;
};

// A message that ends the window program has been shown already; the process ends
// right there (its reason on stderr, exit code 1), since an exception must not cross
// Qt's event loop or a modal dialog. Every change was written when it was made, and
// a transaction left open is rolled back by the store at the next opening.
void endWindowProgramAfterMessages();

} // namespace coreui
