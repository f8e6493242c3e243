#pragma once

#include "runtime/messages.h"

namespace core {

// The maintenance forms' own messages, besides the standard ones.
enum class FormMessage {
    SettingsChanged, // the markup form's settings were changed by another station
    BeginningOfFile, // "Previous" on the first part
    EndOfFile,       // "Next" on the last part
    NotANumber,      // a numeric entry holds something else
    CodeRequired,    // a part without a code
};

runtime::Button showFormMessage(FormMessage message);

} // namespace core
