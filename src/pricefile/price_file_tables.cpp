/*
 * Declares the six price-file tables field by field and key by key. Each layout is built once, on
 * its first call, and held for the program's lifetime. The discount and band layouts also register
 * a record check when they are first built. priceFileSpecs gathers the six specs in creation order
 * for createPriceFile and priceFileProblem.
 */
#include "pricefile/price_file_tables.h"

#include "pricefile/record_rules.h"
#include "pricefile/standard_message.h"
#include "runtime/decimal.h"

namespace core {
using store::NoCase;
using store::Unique;

namespace {

// A discount record without a code is never used: parts without a discount code
// take the code "*".
std::optional<Refusal> discountCodeGiven(const DisRecord& record) {
    // A code made only of blanks counts as missing, just as an empty one does.
    if (record.CODE.find_first_not_of(' ') != std::string::npos) return std::nullopt;
    return Refusal{"REQUIRED FIELD",
                   "A discount needs a Code: parts without a discount code use the code *."};
}

// A band holds the costs from its low value up to a higher one.
std::optional<Refusal> bandRisesFromLow(const MtxRecord& band) {
    // Equal values are refused too: a band from 10.00 to 10.00 fails, because HIGHVALUE must be
    // strictly greater.
    if (band.HIGHVALUE > band.LOWVALUE) return std::nullopt;
    const runtime::Message message =
        standardMessageText(9, {"High Value", band.LOWVALUE.toString(2)});
    return Refusal{message.title, message.text};
}

} // namespace

const store::Layout<CatRecord>& catLayout() {
    using R = CatRecord;
    // CODE is the unique key the records are clustered by, DESC is keyed without regard to case,
    // and class and spare codes get plain keys; C++ makes the first-call initialisation of this
    // static thread-safe.
    static const auto layout = store::Layout<R>("CAT_FILE", "CAT")
                                   .text("CODE", 20, &R::CODE)
                                   .text("DESC", 35, &R::DESC)
                                   .real("SELL", &R::SELL)
                                   .real("SELL2", &R::SELL2)
                                   .real("SELL3", &R::SELL3)
                                   .real("SELL4", &R::SELL4)
                                   .real("SELL5", &R::SELL5)
                                   .real("SELL6", &R::SELL6)
                                   .real("LIST", &R::LIST)
                                   .real("COST", &R::COST)
                                   .text("DISC_CODE", 5, &R::DISC_CODE)
                                   .text("TAX_CODE", 5, &R::TAX_CODE)
                                   .text("MARKUP_CODE", 5, &R::MARKUP_CODE)
                                   .text("SUPER", 20, &R::SUPER)
                                   .text("STATUS", 1, &R::STATUS)
                                   .text("MOVEMENT", 1, &R::MOVEMENT)
                                   .shortInt("MIN_ORDER", &R::MIN_ORDER)
                                   .text("CLASS_CODE", 5, &R::CLASS_CODE)
                                   .text("SPARE", 10, &R::SPARE)
                                   .text("BARCODE", 20, &R::BARCODE)
                                   .text("BIN", 10, &R::BIN)
                                   .decimal("ON_HAND", 7, 2, &R::ON_HAND)
                                   .memo("NOTES", 5000, &R::NOTES)
                                   .key("K_CODE", {"CODE"}, Unique, "CAT:K_Code")
                                   .key("K_DESC", {"DESC"}, NoCase)
                                   .key("K_GROUP", {"CLASS_CODE"})
                                   .key("K_SPARE", {"SPARE"})
                                   .clusteredBy("K_CODE");
    return layout;
}

const store::Layout<DisRecord>& disLayout() {
    using R = DisRecord;
    // CODE is a unique five-character key; a blank code is refused by the check registered below.
    static const auto layout = store::Layout<R>("DIS_FILE", "DIS")
                                   .text("CODE", 5, &R::CODE)
                                   .real("RATE", &R::RATE)
                                   .real("OTHERRATE", &R::OTHERRATE)
                                   .key("K_CODE", {"CODE"}, Unique, "DIS:K_code");
    // The comma expression runs registerRecordCheck only once, when this static is first
    // initialised, so later calls to disLayout register nothing more.
    [[maybe_unused]] static const bool checked =
        (registerRecordCheck<R>(layout, discountCodeGiven), true);
    return layout;
}

const store::Layout<TaxRecord>& taxLayout() {
    using R = TaxRecord;
    // Same fields and key as the discount table, but no record check is registered here.
    static const auto layout = store::Layout<R>("TAX_FILE", "TAX")
                                   .text("CODE", 5, &R::CODE)
                                   .real("RATE", &R::RATE)
                                   .real("OTHERRATE", &R::OTHERRATE)
                                   .key("K_CODE", {"CODE"}, Unique, "TAX:K_code");
    return layout;
}

const store::Layout<MkuRecord>& mkuLayout() {
    using R = MkuRecord;
    // Six rates pair with six FROM fields, one per sell price; the fields are stored as bytes and
    // the record holds them as 32-bit integers.
    static const auto layout = store::Layout<R>("MKU_FILE", "MKU")
                                   .text("CODE", 5, &R::CODE)
                                   .real("RATE", &R::RATE)
                                   .real("SELL2RATE", &R::SELL2RATE)
                                   .real("SELL3RATE", &R::SELL3RATE)
                                   .real("SELL4RATE", &R::SELL4RATE)
                                   .real("SELL5RATE", &R::SELL5RATE)
                                   .real("SELL6RATE", &R::SELL6RATE)
                                   .byte("SELL1FROM", &R::SELL1FROM)
                                   .byte("SELL2FROM", &R::SELL2FROM)
                                   .byte("SELL3FROM", &R::SELL3FROM)
                                   .byte("SELL4FROM", &R::SELL4FROM)
                                   .byte("SELL5FROM", &R::SELL5FROM)
                                   .byte("SELL6FROM", &R::SELL6FROM)
                                   .key("K_CODE", {"CODE"}, Unique, "MKU:K_code");
    return layout;
}

const store::Layout<MtxRecord>& mtxLayout() {
    using R = MtxRecord;
    // Bands are keyed uniquely by low then high value, so two bands can share a low value only
    // with different highs; K_HIGH orders the bands by upper bound.
    static const auto layout =
        store::Layout<R>("MTX_FILE", "MTX")
            .decimal("LOWVALUE", 9, 2, &R::LOWVALUE)
            .decimal("HIGHVALUE", 9, 2, &R::HIGHVALUE)
            .decimal("RATE", 5, 2, &R::RATE)
            .decimal("SELL2RATE", 5, 2, &R::SELL2RATE)
            .decimal("SELL3RATE", 5, 2, &R::SELL3RATE)
            .key("K_LOWHIGH", {"LOWVALUE", "HIGHVALUE"}, Unique, "Key by Low then High Value")
            .key("K_HIGH", {"HIGHVALUE"});
    // Registered once in the same way as the discount check; it refuses a band whose high value is
    // not above its low.
    [[maybe_unused]] static const bool checked =
        (registerRecordCheck<R>(layout, bandRisesFromLow), true);
    return layout;
}

const store::Layout<SetRecord>& setLayout() {
    using R = SetRecord;
    // There are no keys: the table holds one settings record, added by createPriceFile, or by
    // readSettings when the table is empty.
    static const auto layout = store::Layout<R>("SET_FILE", "SET")
                                   .byte("BASEPRICE", &R::BASEPRICE)
                                   .byte("ROUNDFACTOR", &R::ROUNDFACTOR)
                                   .text("VF1", 10, &R::VF1)
                                   .text("VF2", 10, &R::VF2)
                                   .text("VF3", 10, &R::VF3)
                                   .text("VF4", 10, &R::VF4)
                                   .text("VF5", 10, &R::VF5)
                                   .text("VF6", 10, &R::VF6)
                                   .text("VF7", 10, &R::VF7)
                                   .text("VF8", 10, &R::VF8)
                                   .text("VF9", 10, &R::VF9)
                                   .text("VF10", 10, &R::VF10)
                                   .text("DBSETTINGS", 20, &R::DBSETTINGS)
                                   .text("PREFSUPP", 6, &R::PREFSUPP)
                                   .byte("PREFIX_LEN", &R::PREFIX_LEN)
                                   .byte("SUFFIX_LEN", &R::SUFFIX_LEN);
    return layout;
}

std::vector<const store::TableSpec*> priceFileSpecs() {
    // The pointers refer to function-local statics, so they stay valid for the program's lifetime.
    return {&catLayout().spec(), &disLayout().spec(), &mkuLayout().spec(),
            &mtxLayout().spec(), &setLayout().spec(), &taxLayout().spec()};
}

} // namespace core
