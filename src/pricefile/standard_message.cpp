/*
 * Holds the fixed table of standard message texts and turns a message number, a variant and a list
 * of items into a runtime::Message, or shows it. A lookup picks the entry, the items replace the
 * %n placeholders, and the buttons decide the default button and the icon. Showing a message can
 * end the program, both for entries that carry an ending text and for message 2 answered No.
 * errorItem builds the error item that many of the texts quote.
 */
#include "pricefile/standard_message.h"

#include <QString>
#include <array>
#include <stdexcept>

namespace core {
using runtime::Button;

namespace {

// One entry of the table; a number can have up to two entries, told apart by variant.
struct StandardText {
    int number;
    MessageVariant variant;
    const char* title;
    const char* text; // %1, %2 ... are the items in order
    // A bitmask of runtime::Button values; it also fixes the icon and the default button of the
    // built message.
    unsigned buttons;
    const char* endsWith; // the program ends with this text after the message; null = it does not
};

constexpr unsigned kOk = Button::Ok;
constexpr unsigned kYesNo = Button::Yes | Button::No;
constexpr unsigned kYesNoCancel = Button::Yes | Button::No | Button::Cancel;
constexpr unsigned kOkCancel = Button::Ok | Button::Cancel;
// Short names so the table's rows stay compact.
constexpr auto First = MessageVariant::First;
constexpr auto Second = MessageVariant::Second;

// Numbers 15, 29 and 31 each have a First and a Second entry; every other number has a single
// First entry. Looking up a number that has no row throws.
constexpr std::array kTexts = {
    StandardText{1, First, "Invalid File",
                 "Error: (%1) accessing %2.  Press OK to end this application.", kOk,
                 "Invalid File!"},
    StandardText{2, First, "Invalid Key",
                 "%1 key file is invalid.  Do you want to rebuild the key?", kYesNo, nullptr},
    StandardText{3, First, "Key Rebuild Error",
                 "Error: (%1) repairing key for %2.  Press OK to end this application.", kOk,
                 "Error Rebuilding Key!"},
    StandardText{4, First, "File Creation Error",
                 "Error: (%1) creating %2.  Press OK to end this application.", kOk,
                 "File Creation Error!"},
    StandardText{5, First, "File Creation Error",
                 "Error: (%1) opening created file:%2.  Press OK to end this application.", kOk,
                 "File Creation Error!"},
    StandardText{6, First, "Procedure not defined", "The Procedure %1 has not been defined.", kOk,
                 nullptr},
    StandardText{7, First, "", "Unable to read keyed record.  Error: %1.  Insert Aborted", kOk,
                 nullptr},
    StandardText{8, First, "Range Error", "The value of %1 must be lower than %2.", kOk, nullptr},
    StandardText{9, First, "Range Error", "The value of %1 must be higher than %2.", kOk, nullptr},
    StandardText{10, First, "Range Error", "The value of %1 must be between %2.", kOk, nullptr},
    StandardText{11, First, "Field Contents Error",
                 "The value for %1 must be found in the %2 file.", kOk, nullptr},
    StandardText{12, First, "Referential Integrity Update Error",
                 "This record is referenced from the file %1.  Linking field(s) have been "
                 "restricted from change "
                 "and have been reset to original values.",
                 kOk, nullptr},
    StandardText{
        13, First, "Referential Integrity Delete Error",
        "This record is referenced from the file %1.  This record cannot be deleted while these "
        "references exist.",
        kOk, nullptr},
    StandardText{14, First, "Record Insert Error",
                 "An error was experienced during the update of record.  Error: %1.", kOk, nullptr},
    StandardText{15, First, "Update Operation Error", "This record was changed by another station.",
                 kOk, nullptr},
    StandardText{
        15, Second, "Update Operation Error",
        "An error (%1) was experienced when attempting to update a record from the file.  Probable "
        "Cause: %2.",
        kOk, nullptr},
    StandardText{
        16, First, "Record Update Error",
        "An error was experienced changing this record.  Do you want to try to save again?",
        kYesNoCancel, nullptr},
    StandardText{
        17, First, "Delete Operation Error",
        "An error (%1) was experienced when attempting to delete a record from the file %2.", kOk,
        nullptr},
    StandardText{
        18, First, "Record Update Error",
        "An error was experienced deleting this record.  Do you want to try to save again?",
        kYesNoCancel, nullptr},
    StandardText{
        19, First, "Invalid Request",
        "This procedure was called to insert a record, however inserts are not allowed for this "
        "procedure.  Press OK to return to the calling procedure",
        kOk, nullptr},
    StandardText{
        20, First, "Invalid Request",
        "This procedure was called to change a record, however changes are not allowed for this "
        "procedure.  Press OK to return to the calling procedure",
        kOk, nullptr},
    StandardText{
        21, First, "Invalid Request",
        "This procedure was called to delete a record, however deletions are not allowed for this "
        "procedure.  Press OK to return to the calling procedure",
        kOk, nullptr},
    StandardText{
        22, First, "File Creation Not Allowed",
        "The File %1was not found, and creation of the file is not allowed.  Press OK to end this "
        "application.",
        kOk, "File Creation Error!"},
    StandardText{23, First, "Update Cancelled", "Are you sure you want to cancel?", kYesNo,
                 nullptr},
    StandardText{24, First, "Duplicate Key Error",
                 "Adding this record creates a duplicate entry for the key:%1", kOk, nullptr},
    StandardText{25, First, "Auto Increment Error",
                 "Attempts to automatically number this record have failed.  Error: %1.",
                 Button::Retry | Button::Cancel, nullptr},
    StandardText{27, First, "Cancel Request", "Are you certain you want to stop loading %1?",
                 kOkCancel, nullptr},
    StandardText{29, First, "End of File Error",
                 "The end of the viewed file was encountered.  Do you want to start again from the "
                 "beginning?",
                 kYesNo, nullptr},
    StandardText{29, Second, "Beginning of File Error",
                 "The beginning of the viewed file was encountered.  Do you want to start again "
                 "from the end of "
                 "the file?",
                 kYesNo, nullptr},
    StandardText{30, First, "File Access Error", "File (%1) could not be opened.  Error: %2.", kOk,
                 "Disk Error"},
    StandardText{31, First, "Process PUT Error",
                 "An error was experienced when making changes to the %1 file.  Error: %2", kOk,
                 nullptr},
    StandardText{31, Second, "Process DELETE Error",
                 "An error was experienced when deleting a record from the %1 file.  Error: %2",
                 kOk, nullptr},
    StandardText{32, First, "Confirm Delete",
                 "You've selected to delete the highlighted record.  Press OK to confirm deletion "
                 "of this record.",
                 kOkCancel, nullptr},
    StandardText{33, First, "Update Cancelled", "Do you want to save the changes to this record?",
                 kYesNoCancel, nullptr},
    StandardText{
        34, First, "Transaction Framing Error",
        "Error: (%1) attempting to frame the %2 transaction on %3.  %3 transaction cancelled.", kOk,
        nullptr},
    StandardText{35, First, "Record Retrieval Error",
                 "Error: (%1) attempting to access a record from the %2 file.  Returning to "
                 "previous window.",
                 kOk, nullptr},
    StandardText{
        36, First, "View Open Error",
        "Error: (%1) attempting to open the current VIEW. Filter and Range Limits ignored.", kOk,
        nullptr},
    StandardText{37, First, "Record Added",
                 "This record has been added to the file. Do you want to add another record?",
                 kYesNo, nullptr},
    StandardText{38, First, "Record Was Not Updated",
                 "This record was changed by another station. Those changes will now be displayed. "
                 "Use the Ditto "
                 "Button or Ctrl+' to recall your changes.",
                 kOk, nullptr},
};

// An exact number and variant match is searched for first. If there is none, the first row with
// the number is returned, so asking for Second of a number with one text gives its First text. An
// unknown number throws std::invalid_argument.
const StandardText& find(int number, MessageVariant variant) {
    for (const auto& entry : kTexts)
        if (entry.number == number && entry.variant == variant) return entry;
    for (const auto& entry : kTexts)
        if (entry.number == number) return entry;
    throw std::invalid_argument("no standard message " + std::to_string(number));
}

// The first button present in the priority order Ok, Yes, Retry, No, Cancel. For example,
// kYesNoCancel gives Yes and Retry|Cancel gives Retry; an empty mask falls back to Ok.
Button firstButton(unsigned buttons) {
    for (Button b : {Button::Ok, Button::Yes, Button::Retry, Button::No, Button::Cancel})
        if (buttons & b) return b;
    return Button::Ok;
}

// Items of message 34: the file's name in lower case, then as it is.
std::vector<std::string> framingItems(const std::vector<std::string>& items) {
    std::vector<std::string> result = items;
    // With fewer than two items the list is passed on unchanged. Otherwise a third item is made
    // and any further ones are dropped: {"Locked (5)", "Prices"} becomes {"Locked (5)", "prices",
    // "Prices"}, so %2 takes the lower-case name and both %3 take it as given.
    if (items.size() >= 2) {
        result[1] = QString::fromStdString(items[1]).toLower().toStdString();
        result.resize(3);
        result[2] = items[1];
    }
    return result;
}

} // namespace

runtime::Message standardMessageText(int number, const std::vector<std::string>& items,
                                     MessageVariant variant) {
    const StandardText& entry = find(number, variant);
    // Only message 34 has its items reshaped, since its text uses the file name twice in two
    // forms.
    const std::vector<std::string> filled = number == 34 ? framingItems(items) : items;
    QString text = QString::fromUtf8(entry.text);
    // Replaced from the highest index down, so that with ten items "%10" is filled before "%1"
    // could take the first two characters of it. Placeholders with no item stay in the text.
    for (std::size_t i = filled.size(); i > 0; --i)
        text.replace(QStringLiteral("%") + QString::number(i),
                     QString::fromStdString(filled[i - 1]));
    runtime::Message message;
    message.title = entry.title;
    message.text = text.toStdString();
    message.buttons = entry.buttons;
    message.defaultButton = firstButton(entry.buttons);
    // A message with only an OK button gets a warning icon; any message that asks a question gets
    // a question icon.
    message.icon = entry.buttons == kOk ? runtime::Icon::Warning : runtime::Icon::Question;
    return message;
}

// The entry is looked up here as well, to read its ending text after the message has been shown.
runtime::Button standardMessage(int number, const std::vector<std::string>& items,
                                MessageVariant variant) {
    const StandardText& entry = find(number, variant);
    const runtime::Button answer =
        runtime::showMessage(standardMessageText(number, items, variant));
    // Entries with an ending text end the program once the user has answered, whichever button was
    // pressed.
    if (entry.endsWith) runtime::endProgram(entry.endsWith);
    // Message 2 asks whether to rebuild a key; answering No ends the program.
    if (number == 2 && answer == Button::No) runtime::endProgram("Invalid Key!");
    return answer;
}

// For example, a status with text "Locked" and code 5 gives "Locked (5)".
std::string errorItem(const store::Status& status) {
    return status.text + " (" + std::to_string(status.code) + ")";
}

} // namespace core
