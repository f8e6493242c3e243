/*
 * Builds the bytes of two supplier order-file formats from an order's header and lines, and reads
 * the dealer files they need. The industry format opens every record with a common part of company
 * id, account code, password and a date-time stamp, and ends each one with recordEnd of the
 * terminator. The 40-character format writes fixed records, each carrying the dealer's customer
 * number. Every text goes through field, so the records are Windows-1252, one byte per character,
 * at fixed widths. Lines beyond each format's record caps are dropped.
 */
#include "documents/order_files.h"

#include "runtime/day_number.h"
#include "runtime/picture.h"
#include "runtime/text_encoding.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace documents {
namespace {

// The security line is padded to 128 characters; the dealer record is read as its first 238 bytes.
constexpr std::size_t kSecurityRecord = 128;
constexpr std::size_t kDealerRecord = 238;
// Caps: 4 text records in the industry format; 9 text records and 800 parts lines in the
// 40-character format, where text goes in 25-character pieces.
constexpr int kTextRecordsIndustry = 4;
constexpr int kTextRecordsStihl = 9;
constexpr int kPartsLinesStihl = 800;
constexpr std::size_t kStihlPiece = 25;
constexpr std::size_t kTerminatorWidth = 2;

std::string blanks(std::size_t width) {
    return std::string(width, ' ');
}

std::string number(double value, const char* picture) {
    return runtime::formatPicture(value, picture);
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// `text` in the files' code page, left-justified in `width` and cut or blank-padded
// there: one byte per character, so a cut never falls inside one.
std::string field(const std::string& text, std::size_t width) {
    // The text is converted before the resize, so the width counts code-page bytes; for example,
    // "ABC" at width 5 gives "ABC" and two blanks.
    std::string result = runtime::fromUtf8(text, runtime::Encoding::Windows1252);
    result.resize(width, ' ');
    return result;
}

// What the suppliers' files hold, in the program's UTF-8.
std::string fromFile(const std::string& bytes) {
    return trimmed(runtime::toUtf8(bytes, runtime::Encoding::Windows1252));
}

// What ends each industry record: nothing, or the terminator in the record's last
// two bytes, a one-character one after a blank, so that every record is 130 bytes
// and still ends with its terminator.
std::string recordEnd(const std::string& terminator) {
    // A two-byte terminator such as CR LF is kept, a single LF becomes a blank and LF, and a blank
    // terminator gives nothing; only trailing blanks are trimmed.
    const std::string end = trimmed(terminator);
    return end.empty() || end.size() == kTerminatorWidth ? end : " " + end;
}

std::string readBytes(const std::string& path, std::size_t count, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A short file still returns its bytes, but `error` is set, and the callers test `error`.
    if (bytes.size() < count) error = path + " holds no complete record";
    return bytes;
}

std::string orderType(const OrhRecord& header) {
    // An empty COSTRATE or "N" gives "N"; any other value gives "S".
    return header.COSTRATE.empty() || header.COSTRATE == "N" ? "N" : "S";
}

std::string commonPart(const SecurityRecord& security, std::int32_t date, int seconds) {
    const runtime::CalendarDate day = runtime::calendarDate(date);
    char stamp[40];
    // The stamp is YYMMDDHHMMSS. For example, 45296 seconds gives 12, 34 and 56, making a common
    // part of 4 + 10 + 10 + 12 + 2 = 38 characters.
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", day.year % 100, day.month,
                  day.day, seconds / 3600 % 100, seconds / 60 % 60, seconds % 60);
    return field(security.companyId, 4) + field(security.accCode, 10) +
           field(security.password, 10) + stamp + "OR";
}

std::string industryHeader(const OrhRecord& h) {
    // The document number is scaled to a whole number in 15 characters, and TAXREASON contributes
    // only its last digit; the record's detail comes to 90 characters.
    return "OH" + field(h.TAXEXEMPT, 10) + field(std::to_string(h.DOCNO.toScaled(0)), 15) +
           field(h.BRANCHID, 2) + field(h.DELIVERYMETHOD, 20) + orderType(h) + " " +
           std::to_string(h.TAXREASON % 10) + field(h.TAXSIGNATURE, 30) + blanks(3) + "0001" + " ";
}

std::string industryDelivery(const OrhRecord& h) {
    return "OI" + field(h.DEL_ADD1, 40) + field(h.DEL_ADD2, 40) + blanks(3) + "101 " + " " + "OI" +
           field(h.DEL_ADD3, 40) + field(std::to_string(h.DEL_PCODE), 6) + blanks(37) + "102 " +
           " ";
}

} // namespace

std::optional<SecurityRecord> readSecurityRecord(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    if (!std::getline(in, line)) {
        error = path + " holds no record";
        return std::nullopt;
    }
    // A text record: its line, without its end, blank-padded to the record's length.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.resize(kSecurityRecord, ' ');
    // The fields sit at offsets 0-3, 4-13 and 14-23 of the padded line.
    return SecurityRecord{fromFile(line.substr(0, 4)), fromFile(line.substr(4, 10)),
                          fromFile(line.substr(14, 10))};
}

std::optional<DealerRecord> readDealerRecord(const std::string& path, std::string& error) {
    const std::string bytes = readBytes(path, kDealerRecord, error);
    if (!error.empty()) return std::nullopt;
    // The customer number is the first 6 bytes and the warehouse the next 2.
    return DealerRecord{fromFile(bytes.substr(0, 6)), fromFile(bytes.substr(6, 2))};
}

bool deliveryComplete(const OrhRecord& header) {
    // All three address lines must be filled; the postcode is not checked.
    return !header.DEL_ADD1.empty() && !header.DEL_ADD2.empty() && !header.DEL_ADD3.empty();
}

std::string industryOrderFile(const SecurityRecord& security, const OrderForFile& order,
                              const std::string& terminator, std::int32_t date, int seconds) {
    const std::string common = commonPart(security, date, seconds);
    const std::string end = recordEnd(terminator);
    std::string file = common + industryHeader(order.header) + end;
    if (deliveryComplete(order.header)) {
        const std::string delivery = industryDelivery(order.header);
        file += common + delivery.substr(0, 90) + end + common + delivery.substr(90) + end;
    }
    const bool exempt = !order.header.TAXEXEMPT.empty();
    int comments = 0;
    for (std::size_t i = 0; i < order.lines.size(); ++i) {
        const LineRecord& line = order.lines[i];
        // "Y" marks the record of the order's last line.
        const std::string last = i + 1 == order.lines.size() ? "Y" : " ";
        if (line.TYPE == kTextLine) {
            // The fifth and later text lines are skipped, and their sequence numbers run 9001 to
            // 9004.
            if (++comments > kTextRecordsIndustry) continue;
            file += common + "OR" + field(line.DETAILS, 75) + blanks(8) +
                    std::to_string(9000 + comments) + last + end;
            continue;
        }
        // A no-charge line is "N"; otherwise a tax-exempt order gives "Y" and any other order a
        // blank.
        const std::string taxExempt = line.NOCHARGE == 1 ? "N" : exempt ? "Y" : " ";
        // The quantity is sent in hundredths (QTY 2.5 gives 250), and the sequence is 1000 plus
        // the line's position among all lines, text lines included, so the third line gives 1003.
        file += common + "OL" + field(line.CODE, 20) + number(std::round(line.QTY * 100), "@n011") +
                "Y" + taxExempt + blanks(50) + number(1000.0 + static_cast<double>(i + 1), "@n_4") +
                last + end;
    }
    return file;
}

std::string stihlOrderRecords(const DealerRecord& dealer, const OrderForFile& order) {
    const OrhRecord& h = order.header;
    const std::string cust = field(dealer.customerNo, 6);
    std::string records = "OH0" + cust + blanks(10) +
                          number(static_cast<double>(h.DOCNO.toScaled(0)), "@n06") + blanks(2) +
                          orderType(h) + blanks(7) + "0000 ";
    records += "OH1" + cust + field(h.DELIVERYMETHOD, 20) + blanks(6) + "0001 ";
    if (deliveryComplete(h)) {
        records += "OI1" + cust + field(h.DEL_ADD1, 25) + " 0011 ";
        records += "OI2" + cust + field(h.DEL_ADD2, 25) + " 0012 ";
        records += "OI3" + cust + field(h.DEL_ADD3, 20) + blanks(5) + " 0013 ";
        records += "OI4" + cust + number(h.DEL_PCODE, "@n_4") + blanks(22) + "0014 ";
    }
    int parts = 0, texts = 0;
    for (const LineRecord& line : order.lines) {
        if (line.TYPE != kTextLine) {
            if (++parts > kPartsLinesStihl) continue;
            // The code is cut to 15 characters, its trailing blanks are dropped and it is
            // zero-filled on the left; for example, "1234" gives eleven zeros then 1234.
            std::string code = trimmed(field(line.CODE, 15));
            code.insert(0, 15 - code.size(), '0');
            // The quantity is floored, and the parts are numbered 101 onward after a "0".
            records += "OL0" + cust + code + field(dealer.warehouse, 2) +
                       number(std::floor(line.QTY), "@n05") + blanks(4) + "0" +
                       std::to_string(100 + parts) + " ";
            continue;
        }
        // A text line holding only "." is skipped.
        if (trimmed(line.DETAILS) == ".") continue;
        const std::string text = field(line.DETAILS, 3 * kStihlPiece);
        // DETAILS splits into three 25-character pieces. Blank pieces are skipped, and the rest
        // are numbered 1 to 9 across all lines, so n stays a single digit.
        for (std::size_t piece = 0; piece < 3; ++piece) {
            const std::string part = text.substr(piece * kStihlPiece, kStihlPiece);
            if (trimmed(part).empty() || texts >= kTextRecordsStihl) continue;
            const std::string n = std::to_string(++texts);
            records += "OR" + n + cust + part + " 090" + n + " ";
        }
    }
    return records;
}

} // namespace documents
