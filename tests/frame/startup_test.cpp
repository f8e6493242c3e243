/*
 * Tests startUp on a temporary working folder. It writes DATAPATH to pricedex.ini, creates and
 * seeds the control record, the link records and the document types, and corrects some stored
 * control fields on each later start. Unusable files end the program with ProgramEnd after a
 * message. The fixture's start() runs startUp with the two seeding steps. storedControl and
 * rewriteControl open CTL_FILE in a context of their own, to read or change the single control
 * record between starts. Messages go to the fixture's ScriptedPresenter, where each test reads
 * them.
 */
#include "documents/document_types.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace core;

namespace {

class StartupTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    // A test may change this before calling start(), as the unwritable-folder test does.
    std::string workingDir = dir.path().string();

    StartupOutcome start() {
        // The last of the three brace groups lists the seeding steps for link records and document
        // types.
        return startUp(workingDir, dir.file("state/pricedex.ini"),
                       core::StartupSteps{
                           {}, {}, {linked::ensureLinkRecords, documents::ensureDocumentTypes}});
    }
    CtlRecord storedControl() {
        // A fresh context reads what is stored on disk rather than a record held by startUp.
        TableContext context;
        OpenedTable<CtlRecord> ctl(context, systemTableName("CTL_FILE"), ctlLayout());
        // setKey(-1) followed by next() reads the first record, and the count checks that there is
        // only one.
        ctl.setKey(-1);
        EXPECT_TRUE(ctl.next().ok());
        EXPECT_EQ(ctl.records(), 1);
        return ctl.record;
    }
    void rewriteControl(const std::function<void(CtlRecord&)>& change) {
        TableContext context;
        OpenedTable<CtlRecord> ctl(context, systemTableName("CTL_FILE"), ctlLayout());
        ctl.setKey(-1);
        ASSERT_TRUE(ctl.next().ok());
        change(ctl.record);
        ASSERT_TRUE(ctl.put().ok());
    }
};

TEST_F(StartupTest, NewWorkingDirectoryGetsDataPathControlRecordAndSeeds) {
    const StartupOutcome outcome = start();
    // The DATAPATH written is the working folder with a trailing slash.
    EXPECT_EQ(runtime::IniFile(dir.file("pricedex.ini")).get("DATA", "DATAPATH"), workingDir + "/");
    EXPECT_EQ(outcome.paths.dataPath, workingDir + "/");
    const CtlRecord control = storedControl();
    EXPECT_EQ(control.NAME, "Test & Developement");
    EXPECT_EQ(control.OPTIONS.size(), 50u);
    EXPECT_EQ(control.OPTIONS.substr(0, 3), "Y1Y");
    EXPECT_EQ(control.VERSION.toString(3), "7.521");
    EXPECT_EQ(control.DEFDELIVERYMETHOD, "AIR");
    EXPECT_EQ(control.MAXWEIGHT.toString(2), "4.50");
    EXPECT_EQ(control.LINKED_ID, 100);
    EXPECT_TRUE(outcome.tooltipsDisabled);
    EXPECT_TRUE(outcome.printPreview);

    TableContext context;
    OpenedTable<linked::LnkRecord> lnk(context, systemTableName("LNK_FILE"), linked::lnkLayout());
    // Five link records are seeded, and the one with ID 102 is looked up to check its description.
    EXPECT_EQ(lnk.records(), 5);
    lnk.record.ID = 102;
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    EXPECT_EQ(lnk.record.PROG_DESC, "Torquely Practice");
    OpenedTable<documents::DtfRecord> dtf(context, systemTableName("DTF_FILE"),
                                          documents::dtfLayout());
    dtf.record.DOCTYPE = "ESTIMATE";
    ASSERT_TRUE(dtf.get(dtf.key("K_DOCTYPE")).ok());
    // The ESTIMATE document type starts numbering at 100.
    EXPECT_EQ(dtf.record.DOCNO.toString(0), "100");
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(StartupTest, LastOrderNumberSetByHandAndLinkedProgramName) {
    start();
    TableContext context;
    EXPECT_EQ(documents::lastDocumentNumber(context, "ORDER"), 100);
    // The update gives the number the form read, 100, and the new one, 250.
    EXPECT_TRUE(documents::setLastDocumentNumber(context, "ORDER", 100, 250).ok());
    // A number handed out since the form read 100 is not overwritten.
    EXPECT_EQ(documents::setLastDocumentNumber(context, "ORDER", 100, 300).code,
              store::kChangedByOtherStation);
    EXPECT_EQ(documents::lastDocumentNumber(context, "ORDER"), 250);
    // No INVOICE document type is seeded, so there is no number.
    EXPECT_EQ(documents::lastDocumentNumber(context, "INVOICE"), std::nullopt);

    linked::installLinkedProgramLookup();
    // With the seeded LINKED_ID of 100 the name is empty. After the change to 101, it is record
    // 101's PROG_NAME.
    EXPECT_EQ(linkedProgramName(), "");
    rewriteControl([](CtlRecord& ctl) { ctl.LINKED_ID = 101; });
    OpenedTable<linked::LnkRecord> lnk(context, systemTableName("LNK_FILE"), linked::lnkLayout());
    lnk.record.ID = 101;
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    EXPECT_EQ(linkedProgramName(), lnk.record.PROG_NAME);
    // The lookup is global, so it is cleared before other tests run.
    setLinkedProgramNameLookup({});
}

TEST_F(StartupTest, ConfiguredDataPathAndEmptyControlTable) {
    std::filesystem::create_directories(dir.file("shared"));
    // Lower-case section and key names are read as well.
    std::ofstream(dir.file("pricedex.ini")) << "[data]\ndatapath=" << dir.file("shared") << "\n";
    EXPECT_EQ(configuredDataPath(workingDir), dir.file("shared") + "/");
    {
        // System tables are pointed at the shared folder, and an empty control table is created
        // there. It is closed at the end of the block, before startUp opens it.
        setSystemTableNames(dir.file("shared"));
        TableContext context;
        OpenedTable<CtlRecord> empty(context, systemTableName("CTL_FILE"), ctlLayout());
    }
    const StartupOutcome outcome = start();
    EXPECT_EQ(outcome.paths.dataPath, dir.file("shared") + "/");
    EXPECT_EQ(storedControl().NAME, "Test & Development System");
    // The link table is also created in the configured folder rather than the working one.
    EXPECT_TRUE(std::filesystem::exists(dir.file("shared/LNK-FILE.TPS")));
}

TEST_F(StartupTest, CorrectionsOfAnExistingControlRecord) {
    start();
    // MAXWEIGHT 0.5, LINKED_ID 50, an empty delivery method and OPTIONS "NNNNN" are each put back
    // by the next start: 4.50, 100, AIR and N1NNN. NAME is kept as edited.
    rewriteControl([](CtlRecord& c) {
        c.MAXWEIGHT = runtime::Decimal::fromDouble(0.5);
        c.LINKED_ID = 50;
        c.DEFDELIVERYMETHOD.clear();
        c.OPTIONS = "NNNNN";
        c.NAME = "Smith Mowers";
    });
    start();
    CtlRecord control = storedControl();
    EXPECT_EQ(control.MAXWEIGHT.toString(2), "4.50");
    EXPECT_EQ(control.LINKED_ID, 100);
    EXPECT_EQ(control.DEFDELIVERYMETHOD, "AIR");
    EXPECT_EQ(control.OPTIONS, "N1NNN");
    EXPECT_EQ(control.NAME, "Smith Mowers");
    // Values of 1.0, 103 and ROAD are left as they are.
    rewriteControl([](CtlRecord& c) {
        c.MAXWEIGHT = runtime::Decimal::fromDouble(1.0);
        c.LINKED_ID = 103;
        c.DEFDELIVERYMETHOD = "ROAD";
    });
    start();
    control = storedControl();
    EXPECT_EQ(control.MAXWEIGHT.toString(2), "1.00");
    EXPECT_EQ(control.LINKED_ID, 103);
    EXPECT_EQ(control.DEFDELIVERYMETHOD, "ROAD");
}

TEST_F(StartupTest, RetiredMangoDefinitionsGoAndEditedSeedsStay) {
    start();
    {
        TableContext context;
        OpenedTable<linked::LnkRecord> lnk(context, systemTableName("LNK_FILE"),
                                           linked::lnkLayout());
        // Three extra link records, with IDs 98, 105 and 110, share one program name.
        for (int id : {98, 105, 110}) {
            lnk.record = linked::LnkRecord{id, "Mango", "Old Mango", "/m/", "M.TPS"};
            ASSERT_TRUE(lnk.add().ok());
        }
        lnk.record = linked::LnkRecord{};
        lnk.record.ID = 101;
        ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
        lnk.record.DATAPATH = "/srv/torquely/";
        ASSERT_TRUE(lnk.put().ok());
    }
    start();
    TableContext context;
    OpenedTable<linked::LnkRecord> lnk(context, systemTableName("LNK_FILE"), linked::lnkLayout());
    std::vector<int> ids;
    lnk.setKey(lnk.key("K_ID"));
    // The read status converts to false at the end of the key order.
    while (lnk.next())
        ids.push_back(lnk.record.ID);
    // The restart removes 105 and 110 but keeps 98. The seeds 100 to 104 are all present.
    EXPECT_EQ(ids, (std::vector<int>{98, 100, 101, 102, 103, 104}));
    lnk.record.ID = 101;
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    // The DATAPATH edited on seed 101 survives the restart.
    EXPECT_EQ(lnk.record.DATAPATH, "/srv/torquely/");
}

TEST_F(StartupTest, UnreadableControlFileEndsWithSystemFileError) {
    std::ofstream(dir.file("CTL-FILE.TPS")) << "this is not a control file, it is a letter";
    EXPECT_THROW(start(), runtime::ProgramEnd);
    ASSERT_FALSE(presenter.shown().empty());
    EXPECT_EQ(presenter.shown().back().title, "SYSTEM FILE ERROR");
    // rfind with position 0 only matches at the start, so this checks the text begins with "System
    // Control File ".
    EXPECT_EQ(presenter.shown().back().text.rfind("System Control File ", 0), 0u);
}

TEST_F(StartupTest, WorkingDirectoryThatCannotBeWrittenIsReportedNotACrash) {
    // The folder does not exist. Startup shows a Configuration message, then a SYSTEM FILE ERROR,
    // and ends with ProgramEnd.
    workingDir = dir.file("gone");
    EXPECT_THROW(start(), runtime::ProgramEnd);
    ASSERT_EQ(presenter.shown().size(), 2u);
    EXPECT_EQ(presenter.shown()[0].title, "Configuration");
    EXPECT_EQ(presenter.shown()[1].title, "SYSTEM FILE ERROR");
}

} // namespace
