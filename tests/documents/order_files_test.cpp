#include "documents/edi_suppliers.h"
#include "documents/order_files.h"
#include "runtime/day_number.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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
    const std::string file = industryOrderFile(security, order, "", date, 13 * 3600 + 5 * 60 + 9);
    ASSERT_EQ(file.size() % 128, 0u);
    const auto lines = records(file, 128);
    ASSERT_EQ(lines.size(), 7u); // header, two parts, four comments; no delivery (no city)
    const std::string common = "OMC ACC123    SECRET    261209130509OR";
    for (const auto& record : lines)
        EXPECT_EQ(record.substr(0, 38), common);
    EXPECT_EQ(lines[0].substr(38), "OH" + std::string(10, ' ') + "123" + std::string(12, ' ') +
                                       "7 AIR" + std::string(17, ' ') + "N 0" +
                                       std::string(33, ' ') + "0001 ");
    EXPECT_EQ(lines[1].substr(38),
              "OLAB-1" + std::string(16, ' ') + "00000000300Y " + std::string(50, ' ') + "1001 ");
    EXPECT_EQ(lines[3].substr(38, 22), "OL12345" + std::string(15, ' '));
    EXPECT_EQ(lines[3].substr(60, 11), "00000000250");
    EXPECT_EQ(lines[2].substr(38, 12), "ORFIRST NOTE");
    EXPECT_EQ(lines[2].substr(38 + 85), "9001 ");
    EXPECT_EQ(lines[6].substr(38 + 85), "9004 "); // the fifth text line, the last, is not written
    for (const auto& record : lines)
        EXPECT_NE(record.back(), 'Y');

    // With the city and a terminator: the two delivery records, 130 bytes each; the
    // last line written carries "Y".
    order.header.DEL_ADD3 = "BENDIGO";
    order.header.TAXEXEMPT = "EX1";
    order.lines.resize(3);
    const std::string full = industryOrderFile(security, order, "\r\n", date, 0);
    const auto withDelivery = records(full, 130);
    ASSERT_EQ(withDelivery.size(), 6u);
    EXPECT_EQ(withDelivery[1].substr(38, 2), "OI");
    EXPECT_EQ(withDelivery[1].substr(38 + 85, 5), "101  ");
    EXPECT_EQ(withDelivery[2].substr(38 + 42, 6), "3550  ");
    EXPECT_EQ(withDelivery[5].substr(38 + 34, 1), "Y"); // tax exempt order
    EXPECT_EQ(withDelivery[5].substr(38 + 89, 3), "Y\r\n");
}

TEST(OrderFiles, StihlRecordsPadCodesAndCutQuantities) {
    const DealerRecord dealer{"D00042", "W1"};
    OrderForFile order = sampleOrder();
    const std::string noCity = stihlOrderRecords(dealer, order);
    ASSERT_EQ(noCity.size() % 40, 0u);
    const auto plain = records(noCity, 40);
    EXPECT_EQ(plain[0],
              "OH0D00042" + std::string(10, ' ') + "000123  N" + std::string(7, ' ') + "0000 ");
    EXPECT_EQ(plain[1].substr(0, 3), "OH1");
    EXPECT_EQ(plain[2], "OL0D00042" + std::string(11, '0') + "AB-1W100003    0101 ");
    EXPECT_EQ(plain[3].substr(0, 3), "OR1");
    EXPECT_EQ(plain[4], "OL0D00042000000000012345W100002    0102 ");
    EXPECT_EQ(plain.size(), 9u); // OH0, OH1, two parts, five texts

    order.header.DEL_ADD3 = "BENDIGO";
    const auto delivered = records(stihlOrderRecords(dealer, order), 40);
    EXPECT_EQ(delivered[2].substr(0, 3), "OI1");
    EXPECT_EQ(delivered[5], "OI4D000423550" + std::string(22, ' ') + "0014 ");
}

TEST(OrderFiles, SupplierFilesAndTheWriteThroughATemporaryName) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(readSecurityRecord(dir.file("SECURE.DAT"), error).has_value());
    EXPECT_FALSE(error.empty());
    std::ofstream(dir.file("SECURE.DAT")) << "OMC ACC123    SECRET    " << std::string(104, ' ');
    error.clear();
    const auto security = readSecurityRecord(dir.file("SECURE.DAT"), error);
    ASSERT_TRUE(security.has_value()) << error;
    EXPECT_EQ(security->accCode, "ACC123");
    std::ofstream(dir.file("short.dbf")) << "D00042W1";
    EXPECT_FALSE(readDealerRecord(dir.file("short.dbf"), error).has_value());

    ASSERT_TRUE(writeOrderFile(dir.file("stihl.sti"), "FIRST", true).ok());
    ASSERT_TRUE(writeOrderFile(dir.file("stihl.sti"), "SECOND", true).ok());
    ASSERT_TRUE(writeOrderFile(dir.file("ORDER.SND"), "ONE", false).ok());
    ASSERT_TRUE(writeOrderFile(dir.file("ORDER.SND"), "TWO", false).ok());
    std::stringstream stihl, order;
    stihl << std::ifstream(dir.file("stihl.sti")).rdbuf();
    order << std::ifstream(dir.file("ORDER.SND")).rdbuf();
    EXPECT_EQ(stihl.str(), "FIRSTSECOND");
    EXPECT_EQ(order.str(), "TWO");
    EXPECT_FALSE(std::filesystem::exists(dir.file("stihl.sti.part")));
    EXPECT_FALSE(writeOrderFile(dir.file("missing/ORDER.SND"), "X", false).ok());
}

TEST(OrderFiles, EdiSuppliersStartWithTheirDefaults) {
    EdiRecord bombardier;
    applyEdiDefaults(bombardier, "Bombardier Motor Corp", "/home/shop");
    EXPECT_EQ(bombardier.PATH, "/home/shop/OMCA");
    EXPECT_EQ(bombardier.NAME, "OMCAORD");
    EXPECT_EQ(bombardier.DOT + bombardier.EXTN, ".SND");
    EXPECT_EQ(bombardier.TERMINATOR, "\r\n");
    EXPECT_EQ(terminatorCodes(bombardier.TERMINATOR), "13 10");
    EXPECT_EQ(terminatorFromCodes("13 10"), "\r\n");
    EXPECT_EQ(terminatorFromCodes("x 300"), "");

    EdiRecord other;
    other.EXTN = "ORD";
    applyEdiDefaults(other, "ACME PARTS", "/home/shop/");
    EXPECT_EQ(other.PATH, "/home/shop/ACME");
    EXPECT_EQ(other.NAME, "ACMEORD");
    EXPECT_EQ(other.EXTN, "ORD");
    EXPECT_EQ(other.TERMINATOR, "");
}

} // namespace
