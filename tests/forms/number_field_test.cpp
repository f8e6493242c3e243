/*
 * Checks how typed text becomes a number. pictureRange turns a picture such as @n10.2 into the
 * lowest and highest value it can show. readNumber parses text against a field's name, picture and
 * optional bounds, returning nullopt and showing a message when it refuses. Each test makes a
 * ScriptedPresenter first, and the messages shown afterwards are counted and read back from it
 * instead of opening dialogs. The fixture opens a price file in a temporary folder and drives
 * RecordForm saves on the DIS and MTX tables, checking that a refused save writes nothing.
 */
#include "forms/number_field.h"
#include "forms/record_form.h"
#include "pricefile/price_file.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(NumberField, APictureShowsWhatFitsItsWidthAndNegativesOnlyWithAMinus) {
    // The width counts the grouping comma: 999,999.99 fills all 10 places of @n10.2.
    const NumberRange price = pictureRange("@n10.2");
    EXPECT_DOUBLE_EQ(price.low, 0);
    EXPECT_DOUBLE_EQ(price.high, 999999.99);
    // The minus in the picture lets negatives in, using one of the 7 places: -999.99.
    const NumberRange rate = pictureRange("@n-7.2");
    EXPECT_DOUBLE_EQ(rate.low, -999.99);
    EXPECT_DOUBLE_EQ(rate.high, 999.99);
    EXPECT_DOUBLE_EQ(pictureRange("@n_4").high, 9999);
}

TEST(NumberField, TextThatIsNotANumberIsRefusedNamingTheField) {
    runtime::ScriptedPresenter presenter;
    // The trailing x refuses the whole text, not just the part after 2.5.
    EXPECT_EQ(readNumber({"Qty", "@n10.2", 0.0}, "2.5x"), std::nullopt);
    EXPECT_EQ(readNumber({"Qty", "@n10.2", 0.0}, "abc"), std::nullopt);
    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[0].text, "The value of Qty must be a number.");
}

TEST(NumberField, ANumberOutsideTheRangeGetsTheRangeMessage) {
    runtime::ScriptedPresenter presenter;
    // Explicit bounds of 0 to 100 replace the range the picture alone would give.
    const NumberField discount{"Disc", "@n7.2", 0.0, 100.0};
    EXPECT_EQ(readNumber(discount, "150"), std::nullopt);
    EXPECT_EQ(readNumber(discount, "-5"), std::nullopt);
    // With no bounds the picture's range applies. The refusal message quotes it as 0.00 to
    // 999,999.99.
    EXPECT_EQ(readNumber({"List", "@n10.2"}, "99,999,999,999,999"), std::nullopt);
    ASSERT_EQ(presenter.shown().size(), 3u);
    EXPECT_EQ(presenter.shown()[0].title, "Range Error");
    EXPECT_EQ(presenter.shown()[0].text, "The value of Disc must be between 0.00 and 100.00.");
    EXPECT_EQ(presenter.shown()[2].text, "The value of List must be between 0.00 and 999,999.99.");
}

TEST(NumberField, NumbersInRangeAreTakenAsTypedAndBlankIsZero) {
    runtime::ScriptedPresenter presenter;
    // Grouping commas are accepted, so 1,250.50 reads as 1250.5.
    EXPECT_EQ(readNumber({"List", "@n10.2"}, "1,250.50"), 1250.5);
    // The bounds are inclusive: exactly 100 passes.
    EXPECT_EQ(readNumber({"Disc", "@n7.2", 0.0, 100.0}, "100"), 100.0);
    EXPECT_EQ(readNumber({"Qty", "@n10.2", 0.0}, "  "), 0.0);
    EXPECT_TRUE(presenter.shown().empty());
}

// The members are built in declaration order: the folder before the file path inside it, and the
// context before the PriceFile that takes it.
class TableCheckTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    TableContext context;
    PriceFile file{context, dir.file("SHOP.TPS")};
};

TEST_F(TableCheckTest, ADiscountWithoutACodeIsRefusedAndTheFormStaysOpen) {
    // The code is blanks only, which the required-field check treats as empty.
    RecordForm<DisRecord> form(context, file.DIS, FormRequest::Insert);
    form.record() = DisRecord{"  ", 20, 0};
    EXPECT_EQ(form.save(), std::nullopt);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "REQUIRED FIELD");
    EXPECT_EQ(file.DIS.records(), 0);
    // The same form object is saved again once a code is filled in, showing the refused save left
    // it usable.
    form.record().CODE = "TRADE";
    EXPECT_EQ(form.save(), FormResponse::Completed);
    EXPECT_EQ(file.DIS.records(), 1);
}

TEST_F(TableCheckTest, ABandMustRiseFromItsLowValueOnInsertAndOnChange) {
    RecordForm<MtxRecord> insert(context, file.MTX, FormRequest::Insert);
    // A low value of 20 with a high value of 10 is refused on insert.
    insert.record().LOWVALUE = runtime::Decimal::fromDouble(20);
    insert.record().HIGHVALUE = runtime::Decimal::fromDouble(10);
    EXPECT_EQ(insert.save(), std::nullopt);
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].title, "Range Error");
    EXPECT_EQ(presenter.shown()[0].text, "The value of High Value must be higher than 20.00.");
    EXPECT_EQ(file.MTX.records(), 0);
    insert.record().HIGHVALUE = runtime::Decimal::fromDouble(50);
    ASSERT_EQ(insert.save(), FormResponse::Completed);

    // With the K_HIGH key set, next() reads the single band stored, 20 to 50, and the Change form
    // opens on it.
    file.MTX.setKey(file.MTX.key("K_HIGH"));
    ASSERT_TRUE(file.MTX.next().ok());
    RecordForm<MtxRecord> change(context, file.MTX, FormRequest::Change);
    // A high value equal to the low value of 20 is refused too, since it must be higher.
    change.record().HIGHVALUE = runtime::Decimal::fromDouble(20);
    EXPECT_EQ(change.save(), std::nullopt);
    EXPECT_EQ(presenter.shown().size(), 2u);
    // Re-reading the stored record at its position shows that 50 is still on file.
    ASSERT_TRUE(file.MTX.reget(file.MTX.position()).ok());
    EXPECT_EQ(file.MTX.record.HIGHVALUE, runtime::Decimal::fromDouble(50));
}

} // namespace
