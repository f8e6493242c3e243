/*
 * Shows the maintenance forms' warning and information boxes, each with a single OK button. Each
 * one is built as a message for runtime::showMessage, and the button that call reports is
 * returned.
 */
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
    // CodeRequired breaks out to the shared message below, which also covers any value outside the
    // listed cases.
    case FormMessage::CodeRequired:
        break;
    }
    return runtime::showMessage(
        {"REQUIRED FIELD", "A part needs a Code.", runtime::Ok, runtime::Ok, Icon::Warning});
}

runtime::Button showRequired(const std::string& request) {
    return runtime::showMessage(
        {"REQUIRED FIELD", request, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

runtime::Button showNotANumber(const std::string& caption) {
    // For a caption "Price" the text reads "The value of Price must be a number."
    return runtime::showMessage({"Invalid Entry", "The value of " + caption + " must be a number.",
                                 runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

} // namespace core
