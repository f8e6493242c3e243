/*
 * Checks the standard message table. standardMessageText builds a message's title, text and
 * buttons from its number and the given arguments, and errorItem turns a store status into the
 * text that such arguments carry. standardMessage shows the message through the ScriptedPresenter,
 * which records what was shown and gives the answers queued with answerNext. Some numbers end the
 * program by throwing runtime::ProgramEnd, and others do so only for certain answers.
 */
#include "pricefile/standard_message.h"

#include <gtest/gtest.h>

using namespace core;

TEST(StandardMessage, TextsTitlesAndButtonsFromTheTable) {
    auto m = standardMessageText(24, {"DIS:K_code"});
    EXPECT_EQ(m.title, "Duplicate Key Error");
    EXPECT_EQ(m.text, "Adding this record creates a duplicate entry for the key:DIS:K_code");
    // Arguments are placed where the table puts them, with no space added, so message 22 below
    // reads "X.TPSwas".
    m = standardMessageText(6, {"ExportSelection"});
    EXPECT_EQ(m.text, "The Procedure ExportSelection has not been defined.");
    m = standardMessageText(22, {"X.TPS"});
    EXPECT_EQ(
        m.text,
        "The File X.TPSwas not found, and creation of the file is not allowed.  Press OK to end "
        "this application.");
    // Message 34 uses its second argument three times, once in lower case.
    m = standardMessageText(34, {"File Is Locked (32)", "ORH_FILE"});
    EXPECT_EQ(
        m.text,
        "Error: (File Is Locked (32)) attempting to frame the orh_file transaction on ORH_FILE.  "
        "ORH_FILE transaction cancelled.");
    // The Second variant gives the same number another title and Yes|No buttons.
    m = standardMessageText(29, {}, MessageVariant::Second);
    EXPECT_EQ(m.title, "Beginning of File Error");
    EXPECT_EQ(m.buttons, unsigned(runtime::Yes | runtime::No));
    m = standardMessageText(16);
    EXPECT_EQ(m.buttons, unsigned(runtime::Yes | runtime::No | runtime::Cancel));
    // errorItem formats a status as its description followed by its code in parentheses.
    EXPECT_EQ(errorItem(store::makeStatus(store::kChangedByOtherStation)),
              "Record Changed By Another Station (89)");
}

TEST(StandardMessage, ProgramEndingMessagesEndWithTheirLastText) {
    // Built before any message is shown, so presenter.shown() records every message raised below.
    runtime::ScriptedPresenter presenter;
    try {
        standardMessage(30, {"CTL-FILE.TPS", "Disk full (90)"});
        FAIL() << "message 30 must end the program";
    } catch (const runtime::ProgramEnd& end) {
        // what() carries the message's last text, here "Disk Error", even though the text shown
        // was the file error.
        EXPECT_STREQ(end.what(), "Disk Error");
    }
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text,
              "File (CTL-FILE.TPS) could not be opened.  Error: Disk full (90).");
    // Message 2 ends the program when the answer is No and returns the answer when it is Yes.
    presenter.answerNext(runtime::No);
    EXPECT_THROW(standardMessage(2, {"X"}), runtime::ProgramEnd);
    presenter.answerNext(runtime::Yes);
    EXPECT_EQ(standardMessage(2, {"X"}), runtime::Yes);
}
