/*
 * Drives RecordForm over the discount table as a clerk would: insert, change and delete, each
 * through save or remove and the messages they show. A second TableContext and PriceFile on the
 * same file stand for another station writing between the form's read and its save. The last tests
 * cover the code-table helpers that turn round factors, settings flags and price bases into texts
 * and back, and saveMarkupSettings' refusal of a stale settings copy. Each test makes a
 * ScriptedPresenter, which records the messages shown and gives the answers queued on it.
 */
#include "forms/record_form.h"
#include "pricefile/code_table_forms.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

class RecordFormTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    TableContext context;
    PriceFile file{context, dir.file("SHOP.TPS")};

    // Inserts a discount through an Insert form. A failed save ends only this helper but still
    // fails the test.
    void addDiscount(const std::string& code, double rate) {
        RecordForm<DisRecord> form(context, file.DIS, FormRequest::Insert);
        form.record() = DisRecord{code, rate, 0};
        ASSERT_EQ(form.save(), FormResponse::Completed);
    }
};

TEST_F(RecordFormTest, InsertRefusesADuplicateCodeWithTheKeysName) {
    addDiscount("TRADE", 20);
    RecordForm<DisRecord> form(context, file.DIS, FormRequest::Insert);
    form.record() = DisRecord{"TRADE", 25, 0};
    EXPECT_EQ(form.save(), std::nullopt);
    ASSERT_EQ(presenter.shown().size(), 1u);
    // The message names the table and key that hold the duplicate code.
    EXPECT_EQ(presenter.shown()[0].text,
              "Adding this record creates a duplicate entry for the key:DIS:K_code");
    EXPECT_EQ(file.DIS.records(), 1);
}

TEST_F(RecordFormTest, ChangeWritesOnlyWhenDirtyAndShowsTheStoredRecordAfterAnotherStation) {
    addDiscount("TRADE", 20);
    // The form opens on the table's current record, so TRADE is read by its key first.
    file.DIS.record.CODE = "TRADE";
    ASSERT_TRUE(file.DIS.get(file.DIS.key("K_CODE")).ok());
    RecordForm<DisRecord> form(context, file.DIS, FormRequest::Change);
    EXPECT_FALSE(form.dirty());
    // Saving an untouched form still completes.
    EXPECT_EQ(form.save(), FormResponse::Completed);
    {
        // A separate context and PriceFile on the same file stand for another station. They are
        // closed at the end of the block, after writing RATE 30.
        TableContext other;
        PriceFile elsewhere(other, dir.file("SHOP.TPS"));
        elsewhere.DIS.record.CODE = "TRADE";
        ASSERT_TRUE(elsewhere.DIS.get(elsewhere.DIS.key("K_CODE")).ok());
        elsewhere.DIS.record.RATE = 30;
        ASSERT_TRUE(elsewhere.DIS.put().ok());
    }
    form.record().RATE = 22;
    EXPECT_TRUE(form.dirty());
    // The stored record changed after the form read it, so the save is refused. The form then
    // shows the stored record (RATE 30) and keeps the clerk's edit as its ditto.
    EXPECT_EQ(form.save(), std::nullopt);
    EXPECT_EQ(presenter.shown().back().title, "Record Was Not Updated");
    EXPECT_EQ(form.record().RATE, 30);
    ASSERT_TRUE(form.ditto().has_value());
    // Recalling the ditto restores the typed 22. The next save completes because the form now
    // holds the latest stored version.
    form.recallDitto();
    EXPECT_EQ(form.record().RATE, 22);
    EXPECT_EQ(form.save(), FormResponse::Completed);
    file.DIS.record.CODE = "TRADE";
    ASSERT_TRUE(file.DIS.get(file.DIS.key("K_CODE")).ok());
    EXPECT_EQ(file.DIS.record.RATE, 22);
}

TEST_F(RecordFormTest, DeleteIsConfirmedAndPartsUsingTheCodeFallBackToStar) {
    addDiscount("*", 5);
    addDiscount("TRADE", 20);
    file.CAT.record.CODE = "P1";
    file.CAT.record.LIST = 100;
    file.CAT.record.DISC_CODE = "TRADE";
    ASSERT_TRUE(file.CAT.add().ok());
    file.DIS.record.CODE = "TRADE";
    ASSERT_TRUE(file.DIS.get(file.DIS.key("K_CODE")).ok());
    // The queued Cancel answers the confirmation, so the first remove deletes nothing.
    presenter.answerNext(runtime::Cancel);
    EXPECT_EQ(RecordForm<DisRecord>(context, file.DIS, FormRequest::Delete).remove("Code TRADE"),
              FormResponse::Cancelled);
    EXPECT_EQ(presenter.shown().back().title, "Confirm Delete");
    EXPECT_EQ(presenter.shown().back().text,
              "You've selected to delete the highlighted record.  Press OK to confirm deletion "
              "of this record.\n\nCode TRADE");
    EXPECT_EQ(file.DIS.records(), 2);
    EXPECT_EQ(RecordForm<DisRecord>(context, file.DIS, FormRequest::Delete).remove("Code TRADE"),
              FormResponse::Completed);
    EXPECT_EQ(file.DIS.records(), 1);
    // P1 still names the deleted TRADE code, so its discount value comes from the "*" record's
    // rate of 5 rather than TRADE's 20.
    PriceCalculator calculator(file);
    EXPECT_DOUBLE_EQ(calculator.calculate(file.CAT.record).DISC_VALUE, 5);
}

TEST(CodeTableForms, RoundFactorsAndTextsFromTheColumnNames) {
    // The factor is the number the entry text starts with, and "None " gives 0. roundFactorEntry
    // builds the text back, trailing space included.
    EXPECT_EQ(roundFactorOf("10 Cents "), 10);
    EXPECT_EQ(roundFactorOf("None "), 0);
    EXPECT_EQ(roundFactorOf("1 Dollar"), 1);
    EXPECT_EQ(roundFactorEntry(5), "5 Cents ");
    SetRecord settings = defaultSettings();
    // The prompt uses the VF9 name as the base price until BASEPRICE is set to 2, which gives
    // Cost.
    settings.VF9 = "RRP";
    EXPECT_EQ(sellOnePrompt(settings), "RRP (+/-) Markup Rate");
    settings.BASEPRICE = 2;
    EXPECT_EQ(sellOnePrompt(settings), "Cost (+/-) Markup Rate");
    const auto entries = sellFromEntries(settings);
    EXPECT_EQ(entries[0], "(Sell 1 - Tax) Less");
    EXPECT_EQ(entries[1], "RRP Less");
    EXPECT_EQ(entries[2], "Cost Plus");
}

TEST(CodeTableForms, SettingsFlagsShowBlanksAsZeroAndWriteOneDigitEach) {
    // Each character sets one flag. Y and 1 give 1; N, 0 and blanks give 0.
    SettingsFlags flags = settingsFlagsOf("Y N 1    0  1");
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[4], 1);
    EXPECT_EQ(flags[9], 0);
    EXPECT_EQ(flags[12], 1);
    flags[19] = 1;
    // The text always holds 20 digits: flags 0, 4, 12 and 19 set give 10001000000010000001, and an
    // empty input gives twenty zeros.
    EXPECT_EQ(settingsFlagsText(flags), "10001000000010000001");
    EXPECT_EQ(settingsFlagsText(settingsFlagsOf("")), std::string(20, '0'));
}

TEST_F(RecordFormTest, MarkupFormSettingsCheckTakesTheStoredSettingsAfterAnotherStation) {
    const SetRecord opened = file.SET.record;
    store::Status status;
    // The save takes the settings record as the form opened it.
    ASSERT_TRUE(saveMarkupSettings(file.SET, opened, "000000000100", status));
    ASSERT_TRUE(readSettings(file.SET).ok());
    EXPECT_EQ(file.SET.record.DBSETTINGS, "000000000100");
    const SetRecord second = file.SET.record;
    {
        TableContext other;
        PriceFile elsewhere(other, dir.file("SHOP.TPS"));
        elsewhere.SET.record.ROUNDFACTOR = 5;
        ASSERT_TRUE(elsewhere.SET.put().ok());
    }
    // The copy from before the other station's change is stale, so the save is refused. The
    // table's record is left holding the stored ROUNDFACTOR 5 and the flags saved earlier.
    EXPECT_FALSE(saveMarkupSettings(file.SET, second, "000000000000", status));
    EXPECT_EQ(file.SET.record.ROUNDFACTOR, 5);
    EXPECT_EQ(file.SET.record.DBSETTINGS, "000000000100");
}

} // namespace
