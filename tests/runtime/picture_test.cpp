/*
 * Checks the picture formatting helpers: @n number pictures with grouping, sign, fill and
 * blank-when-zero; @P, @p and @K patterns that fill digit places from the right; @d dates and @s
 * text; reading typed text back through a picture; the width a picture takes; the shortest text
 * that reads back as the same double; and turning pattern pictures into entry masks.
 */
#include "runtime/day_number.h"
#include "runtime/picture.h"

#include <charconv>
#include <gtest/gtest.h>
#include <string>

using runtime::formatPicture;
using runtime::parsePicture;

TEST(Picture, NumbersWithGroupingFillSignAndBlank) {
    EXPECT_EQ(formatPicture(1234.5, "@n10.2"), "  1,234.50");
    EXPECT_EQ(formatPicture(-1234.5, "@n-10.2"), " -1,234.50");
    EXPECT_EQ(formatPicture(42, "@n_6"), "    42");
    // Seven digits cannot fit in six places, so every place shows '#'.
    EXPECT_EQ(formatPicture(1234567, "@n_6"), "######");
    EXPECT_EQ(formatPicture(7.5213, "@n-7.3"), "  7.521");
    // A 0 after @n pads with zeros instead of spaces.
    EXPECT_EQ(formatPicture(42, "@n06"), "000042");
    EXPECT_EQ(formatPicture(0, "@n10.2B"), "          ");
    // -0.001 rounds to 0.00 and loses its sign.
    EXPECT_EQ(formatPicture(-0.001, "@n-8.2"), "    0.00");
}

TEST(Picture, PatternsFillTheirDigitPlacesFromTheRight) {
    EXPECT_EQ(formatPicture(51824753556.0, "@P##-###-###-###PB"), "51-824-753-556");
    // Seven digits fill the rightmost places, and the places left over on the left become 0.
    EXPECT_EQ(formatPicture(4753556.0, "@P##-###-###-###PB"), "00-004-753-556");
    EXPECT_EQ(formatPicture(95550000.0, "@p<<## ####pb"), "9555 0000");
    // With the trailing B a zero becomes spaces, one for each character of "##-###"; without it,
    // zero fills every place with 0.
    EXPECT_EQ(formatPicture(0, "@P##-###PB"), "      ");
    EXPECT_EQ(formatPicture(0, "@P##-###P"), "00-000");
    EXPECT_EQ(formatPicture(1234567.0, "@K##-###K"), "######");
}

TEST(Picture, DatesAndText) {
    const double day = runtime::dayNumber(2026, 12, 8);
    EXPECT_EQ(formatPicture(day, "@d17"), "08/12/2026");
    EXPECT_EQ(formatPicture(0, "@d6b"), "");
    EXPECT_EQ(runtime::formatText("A long description here", "@s6"), "A long");
    // Parsing the formatted date gives back the same day number.
    EXPECT_EQ(parsePicture("08/12/2026", "@d17"), day);
}

TEST(Picture, ParsesWhatUsersType) {
    EXPECT_EQ(parsePicture("1,234.50", "@n10.2"), 1234.5);
    // The currency sign and surrounding spaces are skipped.
    EXPECT_EQ(parsePicture(" $12 ", "@n$10.2"), 12.0);
    // Empty text reads as 0, but text with trailing junk gives no value.
    EXPECT_EQ(parsePicture("", "@n10.2"), 0.0);
    EXPECT_EQ(parsePicture("12x", "@n10.2"), std::nullopt);
}

TEST(Picture, WidthIsWhatAValueThroughThePictureTakes) {
    using runtime::pictureWidth;
    EXPECT_EQ(pictureWidth("@s35"), 35);
    EXPECT_EQ(pictureWidth("@n10.2"), 10);
    EXPECT_EQ(pictureWidth("@n-13.2"), 13);
    EXPECT_EQ(pictureWidth("@n_6"), 6);
    // A date picture's width is the length of a formatted date, not the 17 in its name.
    EXPECT_EQ(pictureWidth("@d17"), static_cast<int>(formatPicture(73000, "@d17").size()));
    // A pattern's width is its character count between the markers: "##-###" is 6.
    EXPECT_EQ(pictureWidth("@P##-###PB"), 6);
    EXPECT_EQ(pictureWidth("plain"), 0);
    EXPECT_TRUE(runtime::isNumberPicture("@N-7.3"));
    EXPECT_FALSE(runtime::isNumberPicture("@s5"));
    EXPECT_FALSE(runtime::isNumberPicture("@d17"));
}

TEST(Picture, ShortestTextReadsBackAsTheSameDouble) {
    EXPECT_EQ(runtime::shortestText(143.2), "143.2");
    EXPECT_EQ(runtime::shortestText(-0.05), "-0.05");
    EXPECT_EQ(runtime::shortestText(-0.0), "0");
    // This double differs from 110, so every digit is needed to read it back.
    EXPECT_EQ(runtime::shortestText(110.00000000000001), "110.00000000000001");
    EXPECT_EQ(runtime::shortestText(1e20), "100000000000000000000");
    EXPECT_EQ(runtime::shortestText(0.001), "0.001");
    // Each value must read back exactly and match std::to_chars in fixed format without a
    // precision, which also gives the shortest text that reads back as the same value.
    for (double value : {0.1, 0.29, 1.15, 19.99, 1234567.89, 1.0 / 3, 99.99 * 1.1}) {
        const std::string text = runtime::shortestText(value);
        EXPECT_EQ(std::stod(text), value) << text;
        char reference[64];
        const auto end =
            std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed)
                .ptr;
        EXPECT_EQ(text, std::string(reference, end));
    }
}

TEST(Picture, PatternPicturesBecomeEntryMasks) {
    // Digit places, the '<' ones included, become 0, and literal characters stay as they are.
    EXPECT_EQ(runtime::patternEntryMask("@P<<## ####PB"), "0000 0000");
    EXPECT_EQ(runtime::patternEntryMask("@K<## ### ###KB"), "000 000 000");
    EXPECT_EQ(runtime::patternEntryMask("@K<< ### ### ###KB"), "00 000 000 000");
    // A literal letter gets a backslash before it in the mask, and a number picture gives an empty
    // mask.
    EXPECT_EQ(runtime::patternEntryMask("@P##-A##P"), "00-\\A00");
    EXPECT_EQ(runtime::patternEntryMask("@n10.2"), "");
}
