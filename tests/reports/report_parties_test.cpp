/*
 * Tests the texts and parties that printed documents use, and the reading of catlink settings.
 * ReportTexts checks business numbers and phone numbers as they are printed. DocumentPartiesTest
 * starts a data folder with one supplier in the name list, then points a link record at a demo
 * folder of a linked program. It checks that contacts and order suppliers come from that program
 * only once linkTo succeeds. The last test shows readCatlinkSettings filling an empty data path
 * from the working folder.
 */
#include "catlink/catlink_settings.h"
#include "documents/document_contacts.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked_demo.h"
#include "pricefile/table_names.h"
#include "reports/report_parties.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// orderAbnLine joins the two numbers with "  -  ".
TEST(ReportTexts, BusinessNumbersAsTheDocumentsPrintThem) {
    core::CtlRecord control;
    control.ABN = "51824753556";
    EXPECT_EQ(reports::orderAbnLine(control), "A.B.N. 51824753556");
    control.ACN = "123456789";
    EXPECT_EQ(reports::orderAbnLine(control), "A.B.N. 51824753556  -  A.C.N. 123456789");
    control.ABN.clear();
    // With no ABN the separator is still printed ahead of the ACN.
    EXPECT_EQ(reports::orderAbnLine(control), "  -  A.C.N. 123456789");
    // Eleven digits are grouped as 2-3-3-3.
    EXPECT_EQ(reports::groupedAbn("51824753556"), "51-824-753-556");
    // Typed with its blanks it is 14 characters: the long picture, filled from the right.
    EXPECT_EQ(reports::groupedAbn("51 824 753 556"), "000-51-824-753-556");
    // Input that is only blanks gives an empty result.
    EXPECT_EQ(reports::groupedAbn("   "), "");
    EXPECT_EQ(reports::phoneText("03", "9555 0000"), "(03) 9555 0000");
    // A blank area code drops the parentheses entirely.
    EXPECT_EQ(reports::phoneText(" ", "9555 0000"), "9555 0000");
}

// A data folder with a supplier in the name list, linked or not to a KORVO folder.
class DocumentPartiesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    runtime::ScriptedPresenter presenter;
    core::TableContext context;

    // startUp runs the link and document-type set-up steps, which creates the system tables used
    // below.
    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{
                          {}, {}, {linked::ensureLinkRecords, documents::ensureDocumentTypes}});
        core::OpenedTable<documents::NamRecord> names(context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        // The supplier is found by the text of its ID, "7".
        names.record.ID = 7;
        names.record.NAME = "MOTO IMPORTS";
        names.record.CITY = "GEELONG";
        ASSERT_TRUE(names.add().ok());
    }
};

TEST_F(DocumentPartiesTest, ContactsComeFromKorvoOnlyWhileLinkedToIt) {
    documents::DocumentContacts suppliers(context);
    // Before any link, contacts come from the name list.
    EXPECT_FALSE(suppliers.fromLinkedProgram());
    EXPECT_EQ(suppliers.find("7").name, "MOTO IMPORTS");
    EXPECT_FALSE(suppliers.find("8").found);
    // orderSupplier uses the same source of contacts.
    EXPECT_EQ(reports::orderSupplier(context, "7").city, "GEELONG");

    const std::string korvo = testsupport::linkDataPath(dir.file("korvo"));
    // Writes a demo data folder holding 5 records' worth of contacts, which must succeed.
    ASSERT_TRUE(testsupport::writeKorvoDemo(korvo, 5).ok());
    core::OpenedTable<linked::LnkRecord> lnk(context, core::systemTableName("LNK_FILE"),
                                             linked::lnkLayout());
    lnk.record.ID = 104; // the KORVO practice definition, pointed at the demo folder
    ASSERT_TRUE(lnk.get(lnk.key("K_ID")).ok());
    lnk.record.DATAPATH = korvo;
    ASSERT_TRUE(lnk.put().ok());
    // Contacts made after this call come from the linked program.
    ASSERT_TRUE(linked::linkTo(lnk.record));
    documents::DocumentContacts creditors(context);
    documents::DocumentContacts debtors(context, documents::DocumentContacts::Customers);
    EXPECT_TRUE(creditors.fromLinkedProgram());
    EXPECT_TRUE(creditors.find("s1001").found); // codes are found without regard to case
    // Once linked, the name list is no longer searched, so its ID 7 is not found.
    EXPECT_FALSE(creditors.find("7").found);
    EXPECT_TRUE(debtors.find("C2001").found);
    // Creditors and debtors are separate lists: a supplier code is not found among the customers.
    EXPECT_FALSE(debtors.find("s1001").found);
    const reports::Party creditor = reports::orderSupplier(context, "S1001");
    EXPECT_FALSE(creditor.name.empty());
    EXPECT_FALSE(creditor.postCode.empty());
    // An unknown code gives a party with an empty name.
    EXPECT_TRUE(reports::orderSupplier(context, "NOBODY").name.empty());
}

TEST(CatlinkSettings, AnEmptyDataPathBecomesTheWorkingFolderAndIsWrittenBack) {
    testsupport::TempDir dir;
    const std::string ini = dir.file("catlink.ini");
    {
        runtime::IniFile file(ini);
        file.set("User Settings", "TaxCert", "CERT9");
        ASSERT_TRUE(file.save());
    }
    std::string problem;
    // The working folder holds no CTL-FILE.TPS, so it is not taken as the data path and a problem
    // is reported.
    catlink::readCatlinkSettings(ini, dir.path().string(), problem);
    // Nothing is written back to the ini file while there is a problem.
    EXPECT_NE(problem.find("holds no CTL-FILE.TPS"), std::string::npos);
    EXPECT_FALSE(runtime::IniFile(ini).has("DATA", "DATAPATH"));
    // Once the working folder is a data folder, it is taken and written back.
    std::ofstream(dir.file("CTL-FILE.TPS")) << "";
    problem.clear();
    const catlink::CatlinkSettings settings =
        catlink::readCatlinkSettings(ini, dir.path().string(), problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(settings.iniFile, ini);
    // The data path is stored with a trailing separator.
    EXPECT_EQ(settings.dataPath, core::withTrailingSeparator(dir.path().string()));
    EXPECT_EQ(settings.taxCert, "CERT9");
    // The data path is saved to the ini file, so a later read finds it there.
    EXPECT_EQ(runtime::IniFile(ini).get("DATA", "DATAPATH", ""),
              core::withTrailingSeparator(dir.path().string()));
}

} // namespace
