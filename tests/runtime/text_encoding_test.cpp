#include "runtime/text_encoding.h"

#include <gtest/gtest.h>

using runtime::Encoding;

TEST(TextEncoding, SupplierCodePagesBecomeUtf8) {
    EXPECT_EQ(runtime::toUtf8("Caf\xE9 \x80"
                              " 5",
                              Encoding::Windows1252),
              "Café € 5");
    EXPECT_EQ(runtime::toUtf8("\x81"
                              "ber \x9C",
                              Encoding::Cp437),
              "über £");
    EXPECT_EQ(runtime::toUtf8("Café", Encoding::Utf8), "Café");
    // A file said to be UTF-8 that is not is read as Windows-1252.
    EXPECT_EQ(runtime::toUtf8("Caf\xE9", Encoding::Utf8), "Café");
    EXPECT_EQ(runtime::fromUtf8("Café €", Encoding::Windows1252), "Caf\xE9 \x80");
    EXPECT_EQ(runtime::fromUtf8("über 中", Encoding::Cp437), "\x81"
                                                             "ber ?");
}

TEST(TextEncoding, WidthsCountCharactersNotBytes) {
    EXPECT_EQ(runtime::utf8Length("Größe"), 5u);
    EXPECT_EQ(runtime::fitText("Größe ABC", 4), "Größ");
    EXPECT_EQ(runtime::fitText("AB   ", 10), "AB");
    EXPECT_EQ(runtime::padText("Öl", 4), "Öl  ");
    // Lead bytes without their continuation bytes, as a damaged request holds them.
    EXPECT_GE(runtime::padText("\xE2\x41\x42\xE2\x43\x44\xF0\x45", 3).size(), 3u);
    EXPECT_FALSE(runtime::isValidUtf8("\xC3"));
    EXPECT_TRUE(runtime::isValidUtf8("\xC3\xA9"));
}
