#pragma once

#include "runtime/messages.h"

#include <string>

namespace core {

// The maintenance forms' own messages, besides the standard ones.
enum class FormMessage {
    SettingsChanged, // the markup form's settings were changed by another station
    BeginningOfFile, // "Previous" on the first part
    EndOfFile,       // "Next" on the last part
    CodeRequired,    // a part without a code
};

runtime::Button showFormMessage(FormMessage message);
// A required entry is blank: `request` says what to enter.
runtime::Button showRequired(const std::string& request);
// A numeric entry named `caption` holds something that is not a number.
runtime::Button showNotANumber(const std::string& caption);

} // namespace core
