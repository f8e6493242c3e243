#pragma once

#include "runtime/messages.h"
#include "store/status.h"

#include <string>
#include <vector>

namespace core {

// Which text of a two-text message to show.
enum class MessageVariant { First, Second };

// Shows standard message `number` with its items filled in, in order, and returns
// the answer. Messages that end the program throw runtime::ProgramEnd with their
// last text. 29: First = end of file, Second = beginning; 31: First = PUT, Second = DELETE.
runtime::Button standardMessage(int number, const std::vector<std::string>& items = {},
                                MessageVariant variant = MessageVariant::First);

// The message (title, text, buttons) without showing it.
runtime::Message standardMessageText(int number, const std::vector<std::string>& items = {},
                                     MessageVariant variant = MessageVariant::First);

// The error text that messages quote: the store's text and " (code)".
std::string errorItem(const store::Status& status);

} // namespace core
