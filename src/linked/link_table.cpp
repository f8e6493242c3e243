/*
 * Describes the LNK_FILE table of linked-program definitions and makes sure its standard rows
 * exist. lnkLayout is built once and gives the field order and the unique ID key; earlierLnkSpec
 * cuts that same layout after OWRITE_GRP to describe older files. ensureLinkRecords converts an
 * outdated table, adds each seed definition missing by ID, and erases Mango rows from ID 104 up.
 * installLinkedProgramLookup gives the catalogue core a callback that reads the current link's
 * name through the control record.
 */
#include "linked/link_table.h"

#include "pricefile/control_table.h"
#include "pricefile/table_names.h"

namespace linked {

const store::Layout<LnkRecord>& lnkLayout() {
    using R = LnkRecord;
    // Built on first use and shared afterwards. earlierLnkSpec keeps the fields up to OWRITE_GRP,
    // so the order of those first fields sets what older files are read as.
    static const auto layout = store::Layout<R>("LNK_FILE", "LNK")
                                   .longInt("ID", &R::ID)
                                   .text("PROG_NAME", 10, &R::PROG_NAME)
                                   .text("PROG_DESC", 25, &R::PROG_DESC)
                                   .text("DATAPATH", 100, &R::DATAPATH)
                                   .text("STOCKNAME", 20, &R::STOCKNAME)
                                   .byte("OWRITE_DESC", &R::OWRITE_DESC)
                                   .byte("OWRITE_COST", &R::OWRITE_COST)
                                   .byte("OWRITE_GRP", &R::OWRITE_GRP)
                                   .byte("OWRITE_SUBGRP", &R::OWRITE_SUBGRP)
                                   .byte("OWRITE_PREFSUPP", &R::OWRITE_PREFSUPP)
                                   .byte("OWRITE_SPARE1", &R::OWRITE_SPARE1)
                                   .byte("OWRITE_SELL1", &R::OWRITE_SELL1)
                                   .byte("OWRITE_SELL2", &R::OWRITE_SELL2)
                                   .byte("OWRITE_SELL3", &R::OWRITE_SELL3)
                                   .byte("OWRITE_SELL4", &R::OWRITE_SELL4)
                                   .byte("OWRITE_SELL5", &R::OWRITE_SELL5)
                                   .byte("OWRITE_SELL6", &R::OWRITE_SELL6)
                                   .key("K_ID", {"ID"}, store::Unique, "Key on Id");
    return layout;
}

const store::TableSpec& earlierLnkSpec() {
    static const store::TableSpec spec = [] {
        store::TableSpec s = lnkLayout().spec();
        // Resizing to OWRITE_GRP's index plus one keeps every field through OWRITE_GRP and drops
        // the ones after it.
        s.fields.resize(static_cast<std::size_t>(s.fieldIndex("OWRITE_GRP")) + 1);
        return s;
    }();
    return spec;
}

core::SystemFileConversion linkFileConversion() {
    return {"LNK-FILE.TPS", "Upgrading Link File", &lnkLayout().spec(), {}};
}

namespace {

struct Seed {
    std::int32_t id;
    const char* name;
    const char* description;
    const char* dataPath;
    const char* stockName;
};

// The linked programs' own data folders, with this system's path separator.
constexpr Seed kSeeds[] = {{100, "NOT LINKED", "NOT LINKED", "", ""},
                           {101, "Torquely", "Torquely", "/TQ2/DATA1/", "TQSTOCK.TPS"},
                           {102, "Torquely", "Torquely Practice", "/TQ2/SAMPLE/", "TQSTOCK.TPS"},
                           {103, "KORVO", "KORVO", "/KORVO/DATA1/", "KVSTOCK.TPS"},
                           {104, "KORVO", "KORVO Practice", "/KORVO/Sample/", "KVSTOCK.TPS"}};

} // namespace

void ensureLinkRecords(core::TableContext& context) {
    // Definitions of the layout with the spare flags keep every value; the sell flags start clear.
    core::convertOutdatedTable(core::systemTableName("LNK_FILE"), lnkLayout().spec());
    const std::string name = core::systemTableName("LNK_FILE");
    core::OpenedTable<LnkRecord> lnk(context, name, lnkLayout());
    const int byId = lnk.key("K_ID");
    // Each seed is looked up by its ID, and a row that is found is left as it stands, so a user's
    // edits to a seed survive.
    for (const Seed& seed : kSeeds) {
        lnk.clear();
        lnk.record.ID = seed.id;
        const store::Status read = lnk.get(byId);
        core::requireSeedRecord(name, read);
        if (read) continue;
        // Members the seed does not name keep their defaults of zero, so every overwrite flag of
        // an added seed starts clear.
        lnk.record = LnkRecord{seed.id, seed.name, seed.description, seed.dataPath, seed.stockName};
        core::requireSeedRecord(name, lnk.add());
    }
    lnk.clear();
    // Positioned at ID 104 so the walk covers 104 and every ID above it, but not the seeds below
    // it.
    lnk.record.ID = 104;
    lnk.setKeyAt(byId);
    store::Status read;
    while ((read = lnk.next()))
        if (lnk.record.PROG_NAME == "Mango") core::requireSeedRecord(name, lnk.erase());
    // Running out of records ends the walk normally; any other read failure goes to
    // requireSeedRecord.
    if (read.code != store::kNoMoreRecords) core::requireSeedRecord(name, read);
}

void installLinkedProgramLookup() {
    core::setLinkedProgramNameLookup([] {
        const auto ctl = core::readControlRecord();
        // The name is empty when there is no control record or no link in use, and also when the
        // definition is missing.
        if (!ctl || !core::linkedProgramInUse(*ctl)) return std::string();
        // Each call opens its own table context, so the name always reflects the table as it is at
        // that moment.
        core::TableContext context;
        core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"), lnkLayout());
        lnk.record.ID = ctl->LINKED_ID;
        return lnk.get(lnk.key("K_ID")) ? lnk.record.PROG_NAME : std::string();
    });
}

} // namespace linked
