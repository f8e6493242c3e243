#include "forms/form_messages.h"

namespace core {

runtime::Button showFormMessage(FormMessage message) {
    using runtime::Icon;
    switch (message) {
    case FormMessage::SettingsChanged:
        return runtime::showMessage({"Update Error", "Record Changed By Another station\nTry Again",
                                     runtime::Ok, runtime::Ok, Icon::Warning});
    case FormMessage::BeginningOfFile:
        return runtime::showMessage(
            {"FILE ERROR", "Begining of File", runtime::Ok, runtime::Ok, Icon::Information});
    case FormMessage::EndOfFile:
        return runtime::showMessage(
            {"FILE ERROR", "Reached End of File", runtime::Ok, runtime::Ok, Icon::Information});
    case FormMessage::CodeRequired:
        return runtime::showMessage(
            {"REQUIRED FIELD", "A part needs a Code.", runtime::Ok, runtime::Ok, Icon::Warning});
    case FormMessage::NotANumber:
        break;
    }
    return runtime::showMessage(
        {"Invalid Entry", "Please enter a number.", runtime::Ok, runtime::Ok, Icon::Warning});
}

} // namespace core
