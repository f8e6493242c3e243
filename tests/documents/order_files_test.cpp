/*
 * Checks the fixed-width order files sent to suppliers: 128-byte industry records that start from
 * a security record, and 40-byte dealer records. The tests cover their padding, quantities,
 * comment limits, delivery records, terminators and Windows-1252 text. They also read security and
 * dealer files and drive HeldOrderFile through holding, appending, undoing and removing an order
 * file across writers. Finally they check the defaults and terminator codes of EDI supplier
 * records. Expected records are built either inline or field by field from pad, blanks and joined.
 */
#include "documents/edi_suppliers.h"
#include "documents/order_file_writer.h"
#include "documents/order_files.h"
#include "runtime/day_number.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

using namespace documents;

namespace {

LineRecord partsLine(const std::string& code, double qty) {
    LineRecord line;
    line.TYPE = kPartsLine;
    line.CODE = code;
    line.QTY = qty;
    return line;
}

LineRecord textLine(const std::string& text) {
    LineRecord line;
    line.TYPE = kTextLine;
    line.DETAILS = text;
    return line;
}

// Two parts and five text lines, so the cut at four comments shows; with no city set, no delivery
// records are written.
OrderForFile sampleOrder() {
    OrderForFile order;
    order.header.DOCNO = runtime::Decimal::fromScaled(123, 0);
    order.header.DELIVERYMETHOD = "AIR";
    order.header.COSTRATE = "N";
    order.header.BRANCHID = "7";
    order.header.DEL_ADD1 = "12 HIGH ST";
    order.header.DEL_ADD2 = "NORTH";
    order.header.DEL_PCODE = 3550;
    order.lines = {partsLine("AB-1", 3), textLine("FIRST NOTE"), partsLine("12345", 2.5),
                   textLine("SECOND"),   textLine("THIRD"),      textLine("FOURTH"),
                   textLine("FIFTH")};
    return order;
}

// Splits a file into records of the given length; a short tail would become a shorter last record.
std::vector<std::string> records(const std::string& file, std::size_t length) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < file.size(); at += length)
        result.push_back(file.substr(at, length));
    return result;
}

TEST(OrderFiles, IndustryFileHasTheHeaderPartsAndFourCommentsAndNoDeliveryWithoutACity) {
    const SecurityRecord security{"OMC", "ACC123", "SECRET"};
    const std::int32_t date = runtime::dayNumber(2026, 12, 9);
    OrderForFile order = sampleOrder();
    // 13 * 3600 + 5 * 60 + 9 seconds is written as 130509 in the common prefix.
    const std::string file = industryOrderFile(security, order, "", date, 13 * 3600 + 5 * 60 + 9);
    ASSERT_EQ(file.size() % 128, 0u);
    const auto lines = records(file, 128);
    ASSERT_EQ(lines.size(), 7u); // header, two parts, four comments; no delivery (no city)
    // Every record starts with the same 38 bytes: the company, account and password fields, the
    // date and time, then OR.
    const std::string common = "OMC ACC123    SECRET    261209130509OR";
    for (const auto& record : lines)
        EXPECT_EQ(record.substr(0, 38), common);
    // The header holds an empty tax-exempt field, order number 123, branch 7, the delivery method,
    // cost rate N and tax reason 0, with sequence 0001.
    EXPECT_EQ(lines[0].substr(38), "OH" + std::string(10, ' ') + "123" + std::string(12, ' ') +
                                       "7 AIR" + std::string(17, ' ') + "N 0" +
                                       std::string(33, ' ') + "0001 ");
    // Quantity 3 is written in 11 digits with two implied decimals, 00000000300, and 2.5 gives
    // 00000000250.
    EXPECT_EQ(lines[1].substr(38),
              "OLAB-1" + std::string(16, ' ') + "00000000300Y " + std::string(50, ' ') + "1001 ");
    EXPECT_EQ(lines[3].substr(38, 22), "OL12345" + std::string(15, ' '));
    EXPECT_EQ(lines[3].substr(60, 11), "00000000250");
    EXPECT_EQ(lines[2].substr(38, 12), "ORFIRST NOTE");
    EXPECT_EQ(lines[2].substr(38 + 85), "9001 ");
    // Comments are numbered 9001 to 9004, and the fifth text line is not written, so no record
    // carries the last-line Y.
    EXPECT_EQ(lines[6].substr(38 + 85), "9004 "); // the fifth text line, the last, is not written
    for (const auto& record : lines)
        EXPECT_NE(record.back(), 'Y');

    // With the city and a terminator: the two delivery records, 130 bytes each; the
    // last line written carries "Y".
    order.header.DEL_ADD3 = "BENDIGO";
    order.header.TAXEXEMPT = "EX1";
    order.lines.resize(3);
    // CR LF is appended as it is, so each record is 130 bytes.
    const std::string full = industryOrderFile(security, order, "\r\n", date, 0);
    const auto withDelivery = records(full, 130);
    ASSERT_EQ(withDelivery.size(), 6u);
    EXPECT_EQ(withDelivery[1].substr(38, 2), "OI");
    // Delivery records are numbered 101 and 102; the second holds the city and the postcode,
    // padded to six.
    EXPECT_EQ(withDelivery[1].substr(38 + 85, 5), "101  ");
    EXPECT_EQ(withDelivery[2].substr(38 + 42, 6), "3550  ");
    // With a tax exemption, the byte after the quantity's Y is filled in; in the first file,
    // without one, it is blank.
    EXPECT_EQ(withDelivery[5].substr(38 + 34, 1), "Y"); // tax exempt order
    EXPECT_EQ(withDelivery[5].substr(38 + 89, 3), "Y\r\n");
}

TEST(OrderFiles, StihlRecordsPadCodesAndCutQuantities) {
    const DealerRecord dealer{"D00042", "W1"};
    OrderForFile order = sampleOrder();
    // Without a city the records are OH0, OH1 and then every line in order, 40 bytes each; all
    // five text lines are kept here.
    const std::string noCity = stihlOrderRecords(dealer, order);
    ASSERT_EQ(noCity.size() % 40, 0u);
    const auto plain = records(noCity, 40);
    EXPECT_EQ(plain[0],
              "OH0D00042" + std::string(10, ' ') + "000123  N" + std::string(7, ' ') + "0000 ");
    EXPECT_EQ(plain[1].substr(0, 3), "OH1");
    // The code is zero-filled on the left to 15 characters, and the quantity is cut to a whole
    // 5-digit number, so 2.5 becomes 00002; parts are numbered from 0101.
    EXPECT_EQ(plain[2], "OL0D00042" + std::string(11, '0') + "AB-1W100003    0101 ");
    EXPECT_EQ(plain[3].substr(0, 3), "OR1");
    EXPECT_EQ(plain[4], "OL0D00042000000000012345W100002    0102 ");
    EXPECT_EQ(plain.size(), 9u); // OH0, OH1, two parts, five texts

    order.header.DEL_ADD3 = "BENDIGO";
    const auto delivered = records(stihlOrderRecords(dealer, order), 40);
    EXPECT_EQ(delivered[2].substr(0, 3), "OI1");
    // With a city, four OI records follow OH1, and OI4 holds the postcode.
    EXPECT_EQ(delivered[5], "OI4D000423550" + std::string(22, ' ') + "0014 ");
}

// A field as the record tables give it: `bytes` (in the files' code page, Windows-1252)
// left-justified and blank-padded to `width`.
std::string pad(std::string bytes, std::size_t width) {
    // resize pads with blanks and also cuts a longer value at the width, counting bytes.
    bytes.resize(width, ' ');
    return bytes;
}

std::string blanks(std::size_t width) {
    return std::string(width, ' ');
}

// An order whose fields all differ from their neighbours', so a shifted field shows.
OrderForFile fullOrder() {
    OrderForFile order;
    OrhRecord& h = order.header;
    h.DOCNO = runtime::Decimal::fromScaled(123, 0);
    h.TAXEXEMPT = "EX1";
    h.TAXREASON = 3;
    h.TAXSIGNATURE = "J SMITH";
    h.BRANCHID = "7";
    h.DELIVERYMETHOD = "ROAD";
    h.COSTRATE = "S";
    h.DEL_ADD1 = "12 HIGH ST";
    h.DEL_ADD2 = "NORTH";
    h.DEL_ADD3 = "BENDIGO";
    h.DEL_PCODE = 3550;
    order.lines = {partsLine("AB-1", 3), textLine("FIRST NOTE"), partsLine("12345", 2.5)};
    // The no-charge first line gets N in the flag byte where the other part has Y.
    order.lines[0].NOCHARGE = 1;
    return order;
}

// Records one after the other, each followed by `end`.
std::string joined(const std::vector<std::string>& records, const std::string& end = "") {
    std::string file;
    for (const std::string& record : records)
        file += record + end;
    return file;
}

// The industry records of fullOrder() from the format's tables: the common part, the
// header, the two delivery records, the lines; each followed by `end`.
std::string industryRecordsOf(const OrhRecord& h, const std::string& add1, const std::string& add2,
                              const std::string& signature, const std::string& end) {
    const std::string common =
        std::string("OMC ") + "ACC123    " + "SECRET    " + "261209" + "130509" + "OR";
    // Only the last record ends in Y, since it is the last line of the order.
    return joined(
        {
            common + "OH" + pad("EX1", 10) + pad("123", 15) + pad("7", 2) + pad("ROAD", 20) + "S" +
                " " + "3" + pad(signature, 30) + blanks(3) + "0001" + " ",
            common + "OI" + pad(add1, 40) + pad(add2, 40) + blanks(3) + "101 " + " ",
            common + "OI" + pad(h.DEL_ADD3, 40) + pad("3550", 6) + blanks(37) + "102 " + " ",
            common + "OL" + pad("AB-1", 20) + "00000000300" + "Y" + "N" + blanks(50) + "1001 ",
            common + "OR" + pad("FIRST NOTE", 75) + blanks(8) + "9001" + " ",
            common + "OL" + pad("12345", 20) + "00000000250" + "Y" + "Y" + blanks(50) + "1003Y",
        },
        end);
}

const SecurityRecord kSecurity{"OMC", "ACC123", "SECRET"};
const int kNine = 13 * 3600 + 5 * 60 + 9;

TEST(OrderFiles, AOneCharacterTerminatorEndsRecordsOf130BytesAfterABlank) {
    const OrderForFile order = fullOrder();
    const std::int32_t date = runtime::dayNumber(2026, 12, 9);
    const OrhRecord& h = order.header;
    // With a one-character terminator, a blank is written before it, so the records stay 130
    // bytes.
    const std::string lineFeed = industryOrderFile(kSecurity, order, "\n", date, kNine);
    EXPECT_EQ(lineFeed, industryRecordsOf(h, h.DEL_ADD1, h.DEL_ADD2, h.TAXSIGNATURE, " \n"));
    EXPECT_EQ(lineFeed.size(), 6u * 130);
    EXPECT_EQ(industryOrderFile(kSecurity, order, "\r\n", date, kNine),
              industryRecordsOf(h, h.DEL_ADD1, h.DEL_ADD2, h.TAXSIGNATURE, "\r\n"));
    // Two blanks give records with no terminator at all, the same bytes as an empty terminator.
    EXPECT_EQ(industryOrderFile(kSecurity, order, "  ", date, kNine),
              industryRecordsOf(h, h.DEL_ADD1, h.DEL_ADD2, h.TAXSIGNATURE, ""));
}

TEST(OrderFiles, TextIsWrittenInWindows1252CutAtCharacters) {
    OrderForFile order = fullOrder();
    OrhRecord& h = order.header;
    h.DEL_ADD1 = "12 RUE DE LA CÔTE";
    h.DEL_ADD2 = std::string(39, 'A') + "ÔÉ"; // 41 characters: the cut falls between them
    h.TAXSIGNATURE = "ŁUKASZ MÜLLER 🔧";       // Ł and the wrench have no Windows-1252 byte
    const std::string file =
        industryOrderFile(kSecurity, order, "", runtime::dayNumber(2026, 12, 9), kNine);
    // The cut counts characters, not UTF-8 bytes: DEL_ADD2 keeps 39 A and Ô, which is 40
    // characters, and characters with no Windows-1252 byte become ?.
    EXPECT_EQ(file, industryRecordsOf(h, "12 RUE DE LA C\xD4TE", std::string(39, 'A') + "\xD4",
                                      "?UKASZ M\xDCLLER ?", ""));
    // Each character kept is one byte, so the records stay 128 bytes.
    EXPECT_EQ(file.size(), 6u * 128);

    const DealerRecord dealer{"D00042", "W1"};
    h.DEL_ADD1 = "Müller Straße 12, Süd";     // 21 characters in a 25-character piece
    // The 25-character piece cuts DEL_ADD2 after the Ö and drops the X.
    h.DEL_ADD2 = std::string(24, 'B') + "ÖX"; // cut after the Ö
    h.DEL_ADD3 = "CÔTE";
    h.DEL_PCODE = 3550;
    // The part code becomes six bytes, with ? for the two letters that have no Windows-1252 byte,
    // and is then zero-filled to 15.
    order.lines = {partsLine("ŁÓDŹ-1", 2), textLine("Zürich 🔧")};
    const std::string cust = "D00042";
    // Octal escapes are Windows-1252 bytes: 374 u-umlaut, 337 sharp s, 326 O-umlaut,
    // 324 O-circumflex, 323 O-acute.
    EXPECT_EQ(stihlOrderRecords(dealer, order),
              joined({
                  "OH0" + cust + blanks(10) + "000123" + blanks(2) + "S" + blanks(7) + "0000 ",
                  "OH1" + cust + pad("ROAD", 20) + blanks(6) + "0001 ",
                  "OI1" + cust + pad("M\374ller Stra\337e 12, S\374d", 25) + " 0011 ",
                  "OI2" + cust + std::string(24, 'B') + "\326" + " 0012 ",
                  "OI3" + cust + pad("C\324TE", 20) + blanks(5) + " 0013 ",
                  "OI4" + cust + "3550" + blanks(22) + "0014 ",
                  "OL0" + cust + "000000000?\323D?-1" + "W1" + "00002" + blanks(4) + "0101 ",
                  "OR1" + cust + pad("Z\374rich ?", 25) + " 0901 ",
              }));
}

TEST(OrderFiles, ASecurityFileIsReadAsATextRecord) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(readSecurityRecord(dir.file("SECURE.DAT"), error).has_value());
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // An empty file opens but holds no record, which gives a different error from a missing file.
    std::ofstream(dir.file("SECURE.DAT"), std::ios::binary) << "";
    error.clear();
    EXPECT_FALSE(readSecurityRecord(dir.file("SECURE.DAT"), error).has_value());
    EXPECT_NE(error.find("holds no record"), std::string::npos);

    // A first line shorter than the record, ended by CR LF, in the suppliers' code page
    // (octal 311: E-acute).
    std::ofstream(dir.file("SECURE.DAT"), std::ios::binary)
        << "OMC ACC123    S\311CRET\r\nNEXT\r\n";
    error.clear();
    // Only the first line is read, up to its CR LF; the fields are decoded from Windows-1252 and
    // encoded again when the order file is written.
    const auto security = readSecurityRecord(dir.file("SECURE.DAT"), error);
    ASSERT_TRUE(security.has_value()) << error;
    EXPECT_EQ(security->companyId, "OMC");
    EXPECT_EQ(security->accCode, "ACC123");
    EXPECT_EQ(security->password, "SÉCRET");
    EXPECT_EQ(industryOrderFile(*security, fullOrder(), "", 4, 0).substr(0, 38),
              "OMC ACC123    S\311CRET    010101000000OR");

    // A record with no line end is read too.
    std::ofstream(dir.file("SECURE.DAT"), std::ios::binary) << "OMC ACC123    SECRET";
    EXPECT_TRUE(readSecurityRecord(dir.file("SECURE.DAT"), error).has_value());
    std::ofstream(dir.file("short.dbf")) << "D00042W1";
    // An 8-byte dealer file is too short for a record and is rejected.
    EXPECT_FALSE(readDealerRecord(dir.file("short.dbf"), error).has_value());
}

std::string contents(const std::string& path) {
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

TEST(OrderFiles, AnOrderFileKeepsWhatItHoldsAndIsWrittenByOneWriterAtATime) {
    testsupport::TempDir dir;
    const std::string path = dir.file("ORDER.SND");
    {
        // The hold ends with the scope, and the appended bytes stay in the file.
        HeldOrderFile first(path);
        ASSERT_TRUE(first.hold().ok());
        ASSERT_TRUE(first.append("ONE").ok());
    }
    std::optional<HeldOrderFile> second(path);
    ASSERT_TRUE(second->hold().ok());
    ASSERT_TRUE(second->append("TWO").ok());
    EXPECT_EQ(contents(path), "ONETWO");
    // undo takes back only the last append, TWO.
    ASSERT_TRUE(second->undo().ok());
    EXPECT_EQ(contents(path), "ONE");

    // A third writer waits until the second lets go.
    std::string order;
    // The third writer blocks in hold until the second holder is destroyed; order records which
    // writer appended first.
    std::thread third([&] {
        HeldOrderFile waiting(path);
        ASSERT_TRUE(waiting.hold().ok());
        order += "third ";
        ASSERT_TRUE(waiting.append("THREE").ok());
    });
    // The 300 ms sleep gives the thread time to reach hold before the second writer appends again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    order += "second ";
    ASSERT_TRUE(second->append("TWO").ok());
    // Destroying the holder releases the hold and lets the third thread go on.
    second.reset();
    third.join();
    EXPECT_EQ(order, "second third ");
    EXPECT_EQ(contents(path), "ONETWOTHREE");

    // Undoing the append that made the file removes it; a file that cannot be made
    // is an error.
    HeldOrderFile fresh(dir.file("NEW.SND"));
    ASSERT_TRUE(fresh.hold().ok());
    ASSERT_TRUE(fresh.append("X").ok());
    // The file did not exist before this append, so undoing the append deletes the file.
    ASSERT_TRUE(fresh.undo().ok());
    EXPECT_FALSE(std::filesystem::exists(dir.file("NEW.SND")));
    HeldOrderFile nowhere(dir.file("missing/ORDER.SND"));
    // hold fails when the folder does not exist, and append fails after a failed hold.
    EXPECT_FALSE(nowhere.hold().ok());
    EXPECT_FALSE(nowhere.append("X").ok());
    second.emplace(path);
    ASSERT_TRUE(second->hold().ok());
    // remove deletes the held file.
    ASSERT_TRUE(second->remove().ok());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(OrderFiles, EdiSuppliersStartWithTheirDefaults) {
    EdiRecord bombardier;
    // A known supplier name gets its own folder and file name, the .SND extension and a CR LF
    // terminator under the given base folder.
    applyEdiDefaults(bombardier, "Bombardier Motor Corp", "/home/shop");
    EXPECT_EQ(bombardier.PATH, "/home/shop/OMCA");
    EXPECT_EQ(bombardier.NAME, "OMCAORD");
    EXPECT_EQ(bombardier.DOT + bombardier.EXTN, ".SND");
    EXPECT_EQ(bombardier.TERMINATOR, "\r\n");
    // Terminators convert to and from decimal character codes; the input x 300, which is not a
    // valid list of codes, gives an empty terminator.
    EXPECT_EQ(terminatorCodes(bombardier.TERMINATOR), "13 10");
    EXPECT_EQ(terminatorFromCodes("13 10"), "\r\n");
    EXPECT_EQ(terminatorFromCodes("x 300"), "");

    EdiRecord other;
    other.EXTN = "ORD";
    // Another supplier gets a folder and file name derived from its name without doubling the
    // base's trailing slash, while the extension already set is kept.
    applyEdiDefaults(other, "ACME PARTS", "/home/shop/");
    EXPECT_EQ(other.PATH, "/home/shop/ACME");
    EXPECT_EQ(other.NAME, "ACMEORD");
    EXPECT_EQ(other.EXTN, "ORD");
    EXPECT_EQ(other.TERMINATOR, "");
}

} // namespace
