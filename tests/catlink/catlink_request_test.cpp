// How catlink reads PartSmart's request and writes its response.
#include "catlink_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CatlinkRunTest;

// The answer block for the filter, with prices in whole cents. Cost 4.35 gives sC 435, and sell
// 5.742 is cut, not rounded, to sS 574. SE carries the matched link's code HOND rather than the
// HONDA of the request.
constexpr const char* kFilterAnswer = "SE HOND\r\nsI 12345-ABC\r\nsD FILTER\r\nsP 0\r\nsS 574\r\n"
                                      "sC 435\r\n";

// Each pass removes RESP.TXT first, so every run starts a new response with its own "$V 4" line.
// The response always ends lines with CR LF, whatever ends the request's lines.
TEST_F(CatlinkRunTest, RequestsWithCrLfOrCrAloneAreReadLineByLine) {
    for (const char* end : {"\r", "\n", "\r\n"}) {
        fs::remove(work + "/RESP.TXT");
        const std::string e = end;
        ASSERT_EQ(catlink("$V 4" + e + "DE HONDA" + e + "dI 12345-ABC" + e + "d*" + e), 0);
        EXPECT_EQ(response(), std::string("$V 4\r\n") + kFilterAnswer) << "line end " << e.size();
        EXPECT_FALSE(requestKept());
    }
    // CR alone and a last line without its end.
    fs::remove(work + "/RESP.TXT");
    // With bare CR ends and no end on the last line, both inquiries are still answered.
    ASSERT_EQ(catlink("DE HONDA\rdI OLD-1\rd*\rDE HONDA\rdI 12345-ABC\rd*"), 0);
    EXPECT_NE(response().find("sI OLD-1"), std::string::npos);
    EXPECT_NE(response().find(kFilterAnswer), std::string::npos);
}

// The existing response ends in "sC 0" with no line end. catlink adds CR LF before its answer and,
// because the file already exists, writes no second "$V 4".
TEST_F(CatlinkRunTest, AnAnswerStartsOnANewLineAfterAResponseWithoutALastLineEnd) {
    writeWork("RESP.TXT", "$V 4\r\nSE HOND\r\nsI X\r\nsC 0");
    ASSERT_EQ(catlink("DE HONDA\r\ndI 12345-ABC\r\nd*\r\n"), 0);
    EXPECT_EQ(response(), std::string("$V 4\r\nSE HOND\r\nsI X\r\nsC 0\r\n") + kFilterAnswer);
}

// The second inquiry has no closing "d*". The whole run is refused with status 2: REQ.TXT is left
// byte for byte and no RESP.TXT is written, not even for the complete first inquiry.
TEST_F(CatlinkRunTest, ARequestCutShortIsLoggedAndKeptWithNothingAnswered) {
    const std::string request = "DE HONDA\r\ndI OLD-1\r\nd*\r\nDE HONDA\r\ndI 12345-ABC\r\n";
    std::string err;
    EXPECT_EQ(catlink(request, &err), 2);
    EXPECT_TRUE(requestKept());
    EXPECT_EQ(contents(work + "/REQ.TXT"), request);
    EXPECT_FALSE(fs::exists(work + "/RESP.TXT"));
    EXPECT_NE(log().find("REQ.TXT is cut short: the inquiry for part 12345-ABC has no closing"),
              std::string::npos)
        << log();
    EXPECT_NE(err.find("cut short"), std::string::npos);
    // An inquiry closed before the next block is whole.
    ASSERT_EQ(catlink("DE HONDA\r\ndI OLD-1\r\nd*\r\nPI P1\r\n"), 0);
}

TEST_F(CatlinkRunTest, EveryAnswerLineKeepsItsSeparatorWhenItsValueIsEmpty) {
    // A manufacturer without a link, a part the price file lacks, a blank part number.
    ASSERT_EQ(catlink("DE ZZZZ\r\ndI \r\nd*\r\n"), 0);
    // Even with no link, no description and no part number, every tag keeps its trailing space.
    // The zero prices are still written.
    EXPECT_EQ(response(), "$V 4\r\nSE \r\nsI \r\nsD \r\nsP 0\r\nsS 0\r\nsC 0\r\n");
    EXPECT_NE(log().find("no manufacturer link matches"), std::string::npos) << log();
}

// The LONG path is over 100 characters and must come back whole from DB_NAME and be opened. GONE
// names a file that does not exist, so its part is answered as not found and the log gives the
// reason with the full path.
TEST_F(CatlinkRunTest, APriceFileOfALongPathAnswersAndOneThatCannotBeOpenedIsLogged) {
    const std::string folder =
        dir.file("DATA/" + std::string(40, 'p') + "/price files of the year two thousand");
    fs::create_directories(folder);
    const std::string path = folder + "/HONDA.TPS";
    ASSERT_GT(path.size(), 100u);
    fs::copy_file(honda, path);
    linkManufacturer("LONG", path);
    ASSERT_EQ(query("DATA/OEM-FILE.TPS", "SELECT DB_NAME FROM OEM_FILE WHERE CODE = 'LONG'"),
              path + "\n");
    linkManufacturer("GONE", dir.file("DATA/GONE.TPS"));
    ASSERT_EQ(catlink("DE LONG\r\ndI 12345-ABC\r\nd*\r\nDE GONE\r\ndI OLD-1\r\nd*\r\n"), 0);
    EXPECT_NE(response().find("SE LONG\r\nsI 12345-ABC\r\nsD FILTER\r\nsP 0\r\nsS 574\r\n"),
              std::string::npos)
        << response();
    EXPECT_NE(response().find("SE GONE\r\nsI OLD-1\r\nsD \r\nsP 0\r\nsS 0\r\nsC 0\r\n"),
              std::string::npos)
        << response();
    EXPECT_NE(log().find("Part OLD-1 is answered as not found: the price file of manufacturer "
                         "GONE cannot be opened (" +
                         dir.file("DATA/GONE.TPS") + " is not there)"),
              std::string::npos)
        << log();
}

TEST_F(CatlinkRunTest, ManufacturerLinksOfTheEarlierLayoutAreWidenedWithTheirRows) {
    const std::string oem = dir.file("DATA/OEM-FILE.TPS");
    // The earlier declaration kept the price file's path in 55 characters.
    sql(oem, "UPDATE _layout SET declaration = replace(declaration, 'DB_NAME:0:255.', "
             "'DB_NAME:0:55.') WHERE table_name = 'OEM_FILE'");
    ASSERT_NE(query("DATA/OEM-FILE.TPS", "SELECT declaration FROM _layout WHERE table_name = "
                                         "'OEM_FILE'")
                  .find("DB_NAME:0:55."),
              std::string::npos);
    ASSERT_EQ(catlink("DE HONDA\r\ndI 12345-ABC\r\nd*\r\n"), 0);
    EXPECT_EQ(response(), std::string("$V 4\r\n") + kFilterAnswer);
    EXPECT_NE(query("DATA/OEM-FILE.TPS", "SELECT declaration FROM _layout WHERE table_name = "
                                         "'OEM_FILE'")
                  .find("DB_NAME:0:255."),
              std::string::npos);
    EXPECT_EQ(query("DATA/OEM-FILE.TPS", "SELECT CODE, DB_NAME FROM OEM_FILE"),
              "HOND|" + honda + "\n");
}

} // namespace
