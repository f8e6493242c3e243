/*
 * Describes to the record store the tables of two outside catalogue formats, so that their files
 * can be read as typed records. Each layout function builds a store::Layout only once. It binds
 * every column name, with a text width or a numeric kind, to a member of the matching record
 * struct and names the table's keys. Later calls return that same object. The two spec functions
 * collect the TableSpec of each format's layouts, in the order the header gives as creation order,
 * so one format's file can be set up or read as a whole.
 */
#include "import/suppliers/supplier_catalogue_tables.h"

namespace import {
using store::Unique;

const store::Layout<QlxctRecord>& qlxctLayout() {
    using R = QlxctRecord;
    // A function-local static is initialised on the first call only, and C++11 makes that
    // initialisation thread-safe. The reference returned therefore stays valid for the life of the
    // program. Neither key here is marked Unique, unlike the code keys of the CAT_FILE, DIS_FILE
    // and TAX_FILE layouts, so this layout does not itself rule out repeated CODE values.
    static const auto layout = store::Layout<R>("QLXCT_FILE", "QLXCT")
                                   .text("CODE", 20, &R::CODE)
                                   .text("DESC_S", 15, &R::DESC_S)
                                   .text("DESC_ALL", 20, &R::DESC_ALL)
                                   .real("LIST", &R::LIST)
                                   .real("SELL", &R::SELL)
                                   .real("COST", &R::COST)
                                   .text("DIS_CODE", 5, &R::DIS_CODE)
                                   .text("TAX_CODE", 5, &R::TAX_CODE)
                                   .text("MARKUP", 5, &R::MARKUP)
                                   .text("SUPER", 20, &R::SUPER)
                                   .text("STATUS", 1, &R::STATUS)
                                   .text("MOVEMENT", 1, &R::MOVEMENT)
                                   .shortInt("MIN_ORDR", &R::MIN_ORDR)
                                   .text("CLASS", 4, &R::CLASS)
                                   .text("SPARE", 10, &R::SPARE)
                                   .text("BARCODE", 15, &R::BARCODE)
                                   .memo("NOTES", 6930, &R::NOTES)
                                   .key("K_CODE", {"CODE"})
                                   .key("K_DESC", {"DESC_S"});
    return layout;
}

const store::Layout<QlxdisRecord>& qlxdisLayout() {
    using R = QlxdisRecord;
    // Only CODE is text here, five wide like the DIS_CODE column of QLXCT_FILE, and the rates are
    // all reals. The single key is not marked Unique.
    static const auto layout = store::Layout<R>("QLXDIS_FILE", "QLXDIS")
                                   .text("CODE", 5, &R::CODE)
                                   .real("TAX_VALUE", &R::TAX_VALUE)
                                   .real("DISC_VALUE", &R::DISC_VALUE)
                                   .real("DISC_SPCL", &R::DISC_SPCL)
                                   .real("MARKUP", &R::MARKUP)
                                   .key("K_CODE", {"CODE"});
    return layout;
}

const store::Layout<PbkcRecord>& pbkcLayout() {
    using R = PbkcRecord;
    // This layout differs from the QLXCT one in a few ways. It has one DESC column of 35 instead
    // of the 15 plus 20 split, and it adds a BIN text column and a decimal ONHAND. Its code key is
    // declared Unique.
    static const auto layout = store::Layout<R>("CAT_FILE", "PBKC")
                                   .text("CODE", 20, &R::CODE)
                                   .text("DESC", 35, &R::DESC)
                                   .real("LIST", &R::LIST)
                                   .real("SELL", &R::SELL)
                                   .real("COST", &R::COST)
                                   .text("DIS_CODE", 5, &R::DIS_CODE)
                                   .text("TAX_CODE", 5, &R::TAX_CODE)
                                   .text("MARKUP", 5, &R::MARKUP)
                                   .text("SUPER", 20, &R::SUPER)
                                   .text("STATUS", 1, &R::STATUS)
                                   .text("MOVEMENT", 1, &R::MOVEMENT)
                                   .shortInt("MIN_ORDER", &R::MIN_ORDER)
                                   .text("CLASS", 4, &R::CLASS)
                                   .text("SPARE", 10, &R::SPARE)
                                   .text("BARCODE", 15, &R::BARCODE)
                                   .text("BIN", 10, &R::BIN)
                                   .decimal("ONHAND", 7, 2, &R::ONHAND)
                                   .memo("NOTES", 6930, &R::NOTES)
                                   .key("K_CODE", {"CODE"}, Unique)
                                   .key("K_DESC", {"DESC"});
    return layout;
}

const store::Layout<PbkdRecord>& pbkdLayout() {
    using R = PbkdRecord;
    // CODE is five wide, matching DIS_CODE in CAT_FILE, and the key on it is declared Unique.
    static const auto layout = store::Layout<R>("DIS_FILE", "PBKD")
                                   .text("CODE", 5, &R::CODE)
                                   .real("RATE", &R::RATE)
                                   .real("OTHERRATE", &R::OTHERRATE)
                                   .real("MARKUP", &R::MARKUP)
                                   .key("K_CODE", {"CODE"}, Unique);
    return layout;
}

const store::Layout<PbktRecord>& pbktLayout() {
    using R = PbktRecord;
    static const auto layout = store::Layout<R>("TAX_FILE", "PBKT")
                                   .text("CODE", 5, &R::CODE)
                                   .real("RATE", &R::RATE)
                                   .key("K_CODE", {"CODE"}, Unique);
    return layout;
}

std::vector<const store::TableSpec*> quilexTableSpecs() {
    // These are pointers into the static layouts, so they stay valid after this vector is gone.
    // The order is QLXCT_FILE first, then its discount table.
    return {&qlxctLayout().spec(), &qlxdisLayout().spec()};
}

std::vector<const store::TableSpec*> partbookTableSpecs() {
    // The catalogue table comes first, then the discount table and the tax table, each pointing
    // into its static layout.
    return {&pbkcLayout().spec(), &pbkdLayout().spec(), &pbktLayout().spec()};
}

} // namespace import
