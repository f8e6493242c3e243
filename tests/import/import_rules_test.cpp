/*
 * Checks the rules that turn one line of a supplier list into a catalogue record. These cover
 * reading price text, tidying part codes, and linking source fields to destination fields in an
 * ImportMap. They also cover building a record, or the set of fields to replace on an existing
 * part, through an ImportPlan. The helper below gives every test the same six sources, so a
 * destination is linked by its name and a source number.
 */
#include "import/engine/import_record.h"
#include "import/engine/price_text.h"

#include <gtest/gtest.h>

using namespace import;

namespace {

// With the implied-decimals flag, text with no point is read as hundredths, so 1234 gives 12.34,
// while text that already has a point is taken as written; a currency sign, thousands commas and
// outer blanks are dropped, and text that is not a number reads as 0.
TEST(PriceText, ImpliedDecimalsSymbolsAndNonsense) {
    EXPECT_EQ(priceTextToNumber("1234", false), 1234);
    EXPECT_EQ(priceTextToNumber("1234", true), 12.34);
    EXPECT_EQ(priceTextToNumber("12.34", true), 12.34);
    EXPECT_EQ(priceTextToNumber("12.34", false), 12.34);
    EXPECT_EQ(priceTextToNumber("$1,234.50", false), 1234.5);
    EXPECT_EQ(priceTextToNumber("  -7.5  ", false), -7.5);
    EXPECT_EQ(priceTextToNumber("ABC", false), 0);
    EXPECT_EQ(priceTextToNumber("12-34", false), 0);
    EXPECT_EQ(priceTextToNumber("", true), 0);
}

// Blank text counts as a price, though it reads as 0.
TEST(PriceText, OnlyBlanksAndNumbersReadAsPrices) {
    for (const char* text : {"", "   ", "12.34", "$1,234.50", "  -7.5  ", "1234"})
        EXPECT_TRUE(readsAsPrice(text)) << text;
    for (const char* text : {"ABC", "N/A", "12-34", "12.5x", "POA"})
        EXPECT_FALSE(readsAsPrice(text)) << text;
}

// With the second argument true the inner blanks go as well as the outer ones; stripping the zeros
// first turns 00A12 into A12, and a code of only zeros becomes empty.
TEST(PartCode, CleanUpCases) {
    const std::string code = " 00A 12";
    EXPECT_EQ(normalisePartCode(code, true), "00A12");
    EXPECT_EQ(normalisePartCode(stripLeadingZeros(code), true), "A12");
    EXPECT_EQ(normalisePartCode(stripLeadingZeros(code), false), "A 12");
    EXPECT_EQ(stripLeadingZeros("000"), "");
    EXPECT_EQ(normalisePartCode("  AB 1  ", false), "AB 1");
}

// Six sources F1 to F6, all of type A with zero position and width, then each named destination
// linked to the given source number.
ImportMap mapOf(std::initializer_list<std::pair<const char*, int>> pairs) {
    ImportMap map;
    for (int i = 1; i <= 6; ++i)
        map.sources.push_back({i, "F" + std::to_string(i), "A", 0, 0});
    for (const auto& [name, source] : pairs)
        map.map(source, destinationNumber(name));
    return map;
}

TEST(ImportRecord, MappingOverridesAndConversions) {
    ImportMap map =
        mapOf({{"Code", 1}, {"Desc", 2}, {"Cost", 3}, {"Class_Code", 4}, {"Qty On Hand", 5}});
    // A source dropped on a second destination leaves the first.
    EXPECT_TRUE(map.map(2, destinationNumber("Spare")));
    // Destination 2 losing its source shows the earlier Desc link was cleared; relinking by the
    // lower-case name desc finds the same destination again.
    EXPECT_EQ(map.destination(2).DESTFSEQ, 0);
    map.map(2, destinationNumber("desc"));
    map.setOverride(destinationNumber("Class_Code"), "OVR");
    map.setOverride(destinationNumber("List"), "99.5");
    ImportOptions options;
    // A cost that includes a 10 percent tax has it taken back out: 110 / 1.10 gives the expected
    // 100.
    options.costIncludesTax = true;
    options.taxRate = 10;
    // With groupToMarkup the class code is copied to the markup code, which is why MARKUP_CODE
    // also reads OVR.
    options.groupToMarkup = true;
    const std::vector<std::string> line = {
        "  AB1", "A VERY LONG DESCRIPTION THAT GOES ON AND ON", "$110", "G1", "3.456", "x"};
    const core::CatRecord part = buildRecord(line, ImportPlan(map), options);
    EXPECT_EQ(part.CODE, "AB1");
    // The 43-character description is cut to its first 35 characters.
    EXPECT_EQ(part.DESC, "A VERY LONG DESCRIPTION THAT GOES O");
    EXPECT_DOUBLE_EQ(part.COST, 100);
    EXPECT_EQ(part.CLASS_CODE, "OVR"); // the override beats the mapped source
    EXPECT_EQ(part.MARKUP_CODE, "OVR");
    EXPECT_EQ(part.LIST, 99.5);
    // 3.456 on hand rounds to 3.46 at two places.
    EXPECT_EQ(part.ON_HAND.toString(2), "3.46");
    EXPECT_TRUE(part.SPARE.empty());
}

TEST(ImportRecord, FieldsReplacedOnAnExistingPart) {
    ImportMap map = mapOf({{"Code", 1}, {"Desc", 2}, {"List", 3}});
    map.setOverride(destinationNumber("Bin Location"), "X1");
    const ImportPlan plan(map);
    ImportOptions options;
    // With default options the set holds each mapped or overridden destination but the code: Desc
    // (2), List (9) and Bin Location (21).
    FieldSet replaced = replacedDestinations(plan, options);
    EXPECT_FALSE(replaced.test(1)); // the code is the key
    EXPECT_TRUE(replaced.test(2));
    EXPECT_TRUE(replaced.test(9));
    EXPECT_TRUE(replaced.test(21));
    EXPECT_EQ(replaced.count(), 3u);
    options.overwriteDescriptions = false;
    options.groupToDiscount = true;
    replaced = replacedDestinations(plan, options);
    EXPECT_FALSE(replaced.test(2));
    EXPECT_TRUE(replaced.test(11));
    options.keepUnmapped = false;
    replaced = replacedDestinations(plan, options);
    EXPECT_EQ(replaced.count(), 21u); // all but the code and the kept description
}

TEST(ImportMap, MapByNameAndAnyMapped) {
    ImportMap map;
    map.sources = {
        {1, "code", "A", 0, 0}, {2, "Price", "A", 0, 0}, {3, "Bin Location ", "A", 0, 0}};
    EXPECT_FALSE(map.anyMapped());
    map.setOverride(2, "X");
    EXPECT_FALSE(map.anyMapped());
    // Names match without regard to case or a trailing blank, so Bin Location with its trailing
    // blank links to 21.
    map.mapByName();
    EXPECT_EQ(map.destination(1).DESTFSEQ, 1);
    EXPECT_EQ(map.destination(21).DESTFSEQ, 3);
    EXPECT_TRUE(map.anyMapped());
    map.unlink(1);
    EXPECT_EQ(map.destination(1).DESTFSEQ, 0);
    EXPECT_TRUE(map.destination(1).DESTFDESC.empty());
}

TEST(ImportMap, ChangedSourceFieldsDropTheirLinks) {
    ImportMap map;
    map.sources = {{1, "P1", "A", 1, 10}, {2, "BELT", "A", 11, 20}, {3, "12.50", "A", 31, 8}};
    map.map(1, 1);
    map.map(2, 2);
    map.map(3, 10); // Cost
    const auto before = map.sources;
    // Back to the positions: a layout of two fields, the description now wider.
    map.sources = {{1, "P1", "A", 1, 10}, {2, "BELT DRIVE", "A", 11, 25}};
    // Source 2 changed its text and width and source 3 is gone, so destinations 2 and 10 lose
    // their links, returned in that order; source 1, unchanged, keeps its link.
    EXPECT_EQ(map.dropStaleLinks(before), (std::vector<int>{2, 10}));
    EXPECT_EQ(map.destination(1).DESTFSEQ, 1);
    EXPECT_EQ(map.destination(2).DESTFSEQ, 0);
    EXPECT_EQ(map.destination(10).DESTFSEQ, 0);
    EXPECT_TRUE(map.dropStaleLinks(map.sources).empty());
}

} // namespace
