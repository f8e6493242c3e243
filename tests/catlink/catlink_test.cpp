/*
 * Checks integerCents and parseCatlinkArguments directly, then runs catlink through
 * CatlinkRunTest. The runs cover inquiries priced from the Honda price file, pick lists becoming
 * orders with per-line cent taxes, parts found in a linked KORVO stock answered with that stock's
 * prices and stock, and failures reported in catlink.log and on stderr.
 */
#include "catlink/catlink_arguments.h"
#include "catlink/price_cents.h"
#include "catlink_fixture.h"
#include "linked/linked_table.h"

#include <filesystem>
#include <fstream>

namespace {

using catlink::CatlinkArguments;
using catlink::integerCents;
using catlink::parseCatlinkArguments;

// integerCents cuts toward zero after taking the shortest decimal form. 4.35, stored just under
// 4.35 in binary, still gives 435. 12.345 gives 1234 rather than 1235, -2.5 gives -250, and a
// value too large for cents such as 1e300 gives 0.
TEST(Catlink, CentsAreCutFromTheShortestDecimalForm) {
    EXPECT_EQ(integerCents(4.35), 435);
    EXPECT_EQ(integerCents(19.99), 1999);
    EXPECT_EQ(integerCents(12.345), 1234);
    EXPECT_EQ(integerCents(143.2), 14320);
    EXPECT_EQ(integerCents(0), 0);
    EXPECT_EQ(integerCents(7), 700);
    EXPECT_EQ(integerCents(-2.5), -250);
    EXPECT_EQ(integerCents(1e300), 0);
}

// With no arguments, or a lone argument naming catlink itself ("catlink.exe", "/opt/catlink"),
// catlink opens the frame. Any other lone argument means nothing to do. Request, response and an
// INI after "/i" or "-i" make a run, even with a leading "catlink". Three arguments, or "/i" with
// no file, are refused.
TEST(Catlink, ArgumentsChooseBetweenARunAndTheFrame) {
    EXPECT_EQ(parseCatlinkArguments({})->mode, CatlinkArguments::Frame);
    EXPECT_EQ(parseCatlinkArguments({"catlink.exe"})->mode, CatlinkArguments::Frame);
    EXPECT_EQ(parseCatlinkArguments({"/opt/catlink"})->mode, CatlinkArguments::Frame);
    EXPECT_EQ(parseCatlinkArguments({"REQ.TXT"})->mode, CatlinkArguments::Nothing);
    const auto run = parseCatlinkArguments({"REQ.TXT", "RESP.TXT", "/i", "shop.ini"});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->mode, CatlinkArguments::Run);
    EXPECT_EQ(run->request, "REQ.TXT");
    EXPECT_EQ(run->response, "RESP.TXT");
    EXPECT_EQ(run->iniFile, "shop.ini");
    EXPECT_EQ(parseCatlinkArguments({"catlink", "REQ", "RESP", "-i", "x.ini"})->mode,
              CatlinkArguments::Run);
    EXPECT_FALSE(parseCatlinkArguments({"A", "B", "C"}));
    EXPECT_FALSE(parseCatlinkArguments({"A", "B", "/i"}));
}

using testsupport::CatlinkRunTest;

TEST_F(CatlinkRunTest, InquiriesAreAnsweredWithTheCataloguesPrices) {
    // Sell 1 is the cost plus the matrix band's 20 % with tax: 5.742, as the catalogue
    // shows it (without the band it would be 4.785).
    std::string listing;
    // The catalogue listing of the CLI shows sell 1 as 5.742, the figure the inquiry answer must
    // agree with.
    ASSERT_EQ(run("--data DATA prices " + honda, &listing), 0);
    EXPECT_NE(listing.find("12345-ABC,FILTER,5.742,"), std::string::npos) << listing;
    // The part number has leading zeros and is found anyway. It comes back as written, the unknown
    // "dB" line is skipped, and "d* " with a trailing space still closes the inquiry.
    ASSERT_EQ(catlink("$V 4\r\nDE HONDA\r\ndB x\r\ndI 0012345-ABC\r\nd* \r\n"), 0);
    EXPECT_EQ(response(), "$V 4\r\nSE HOND\r\nsI 0012345-ABC\r\nsD FILTER\r\nsP 0\r\n"
                          "sS 574\r\nsC 435\r\n");
    EXPECT_FALSE(requestKept());
    // A second run appends without another version line; a superseded part names its
    // successor; an unknown part has a blank description and no prices.
    ASSERT_EQ(catlink("DE HONDA\r\ndI OLD-1\r\nd*\r\ndI NOPE\r\nd*\r\n"), 0);
    const std::string text = response();
    EXPECT_EQ(text.substr(text.find("SE HOND\r\nsI OLD-1")),
              "SE HOND\r\nsI OLD-1\r\nsD OLD PART\r\nsP 0\r\nsS 1320\r\nsC 1000\r\n"
              "sU NEW-1\r\nSE HOND\r\nsI NOPE\r\nsD \r\nsP 0\r\nsS 0\r\nsC 0\r\n");
    EXPECT_EQ(text.find("$V 4", 1), std::string::npos);
}

TEST_F(CatlinkRunTest, PickListsBecomeOrdersWithTheirOwnTotals) {
    // PICK1 gives its quantity before its part and adds an sH line. The run makes order 1:
    // supplier 7 from the link, tax-exempt certificate CERT9 from the INI, hazardous because of
    // HZ-9. PICK2's 2 x 4.35 = 8.70 with tax 0.87 makes order 2, with total 9.57.
    ASSERT_EQ(catlink("PI PICK1\r\n"
                      "SM HONDA\r\nsQ 3\r\nsP 12345-ABC\r\nsH PICK1\r\n"
                      "SM HONDA\r\nsP HZ-9\r\nsQ 1\r\n"
                      "PI PICK2\r\n"
                      "SM HONDA\r\nsP 12345-ABC\r\nsQ 2\r\n"),
              0);
    EXPECT_EQ(query("DATA/ORH-FILE.TPS",
                    "SELECT ID, DOCNO / 100, SUPPID, TAXEXEMPT, printf('%.4f %.4f', TAX, TOTAL), "
                    "HAZARDOUS FROM ORH_FILE ORDER BY ID"),
              "1|101|7|CERT9|3.3100 36.3600|1\n2|102|7|CERT9|0.8700 9.5700|0\n");
    // A quantity read before its part still gives the line its total. Each line's tax
    // is kept in cents (3 x 0.435 = 1.305 is 1.31), and the header sums the cents.
    EXPECT_EQ(query("DATA/ORL-FILE.TPS",
                    "SELECT DOCNO / 100, CODE, QTY, printf('%.4f %.4f', TAX, TOTAL), "
                    "HAZARDOUS FROM ORL_FILE ORDER BY ID"),
              "101|12345-ABC|3.0|1.3100 13.0500|\n101|HZ-9|1.0|2.0000 20.0000|H\n"
              "102|12345-ABC|2.0|0.8700 8.7000|\n");
}

// K-100 is added to the Honda catalogue and to the KORVO stock. The inquiry must take its
// description from the catalogue but its stock and prices from KORVO: sO 3 on hand, bin B1, sP
// 4025 from PRICE_2, sS 4550 from PRICE_1 and sC 2200 from L_COST_INCTX.
TEST_F(CatlinkRunTest, PartsInKorvoStockAreQuotedWithKorvosPricesAndStock) {
    linkToKorvo();
    const std::string code = "K-100";
    sql(honda, "INSERT INTO CAT_FILE (CODE, DESC, LIST, COST, TAX_CODE) VALUES ('" + code +
                   "', 'CATALOGUE TEXT', 1, 1, '*')");
    {
        // The block destroys the LinkedTable before catlink opens the same stock file.
        std::unique_ptr<linked::LinkedTable> stock;
        ASSERT_TRUE(linked::LinkedTable::open(linked::LinkedFile::ASTK,
                                              dir.file("KORVO/KVSTOCK.TPS"), stock)
                        .ok());
        stock->clear();
        stock->setText("CODE", code);
        stock->setText("DESC", "KORVO TEXT");
        stock->setNumber("PRICE_1", 45.5);
        stock->setNumber("PRICE_2", 40.25);
        stock->setNumber("L_COST_INCTX", 22);
        stock->setNumber("ON_HAND", 3);
        stock->setText("BIN_NO", "B1");
        ASSERT_TRUE(stock->table().add().ok());
    }
    // The leading-zero rule finds the code; KORVO's prices and stock answer for it.
    ASSERT_EQ(catlink("DE HONDA\r\ndI " + code + "\r\nd*\r\nPI P1\r\nSM HONDA\r\nsP " + code +
                      "\r\nsQ 2\r\n"),
              0);
    EXPECT_EQ(response(), "$V 4\r\nSE HOND\r\nsI K-100\r\nsD CATALOGUE TEXT\r\nsO 3\r\n"
                          "sB B1\r\nsP 4025\r\nsS 4550\r\nsC 2200\r\n");
    // A picked part the stock holds is bought at KORVO's last cost, tax included.
    EXPECT_EQ(query("DATA/ORL-FILE.TPS",
                    "SELECT DESC, printf('%.2f %.2f %.2f', UNIT, TAX, TOTAL) FROM ORL_FILE"),
              "KORVO TEXT|22.00 4.00 44.00\n");
}

TEST_F(CatlinkRunTest, ProblemsGoToTheLogNotToAWindow) {
    std::string err;
    // A missing request file gives status 2, and both stderr and catlink.log name it. The INI path
    // is relative to the working folder, one level up.
    EXPECT_EQ(testsupport::runCommand("cd '" + work +
                                          "' && " CATLINK_PROGRAM
                                          " MISSING.TXT RESP.TXT /i ../catlink.ini 2>&1",
                                      &err),
              2);
    EXPECT_NE(err.find("MISSING.TXT"), std::string::npos);
    EXPECT_NE(log().find("MISSING.TXT"), std::string::npos);
    // The first file alone: nothing to do.
    EXPECT_EQ(testsupport::runCommand("cd '" + work + "' && " CATLINK_PROGRAM " ONLY.TXT"), 0);
}

} // namespace
