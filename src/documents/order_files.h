#pragma once

#include "documents/document_tables.h"

#include <optional>
#include <string>
#include <vector>

namespace documents {

// An order as the order files carry it: its header and its lines in line order.
struct OrderForFile {
    OrhRecord header;
    std::vector<LineRecord> lines;
};

// The dealer's security record of the industry format ("SECURE.DAT", first 128 characters).
struct SecurityRecord {
    std::string companyId, accCode, password;
};
// Reads it; nullopt with the reason in `error` when the file or its record is missing.
std::optional<SecurityRecord> readSecurityRecord(const std::string& path, std::string& error);

// The STIHL dealer record ("dealerfl.dbf", the 238-byte record at position 1).
struct DealerRecord {
    std::string customerNo, warehouse;
};
std::optional<DealerRecord> readDealerRecord(const std::string& path, std::string& error);

// The delivery records are written only for a complete delivery address.
bool deliveryComplete(const OrhRecord& header);

// The industry-format order file: a header record, the two delivery records, a record
// per parts line and per text line (the first four), each the 38-character common part
// and a 90-character detail, followed by `terminator` when it is not blank. `date` is
// the day number and `seconds` the time of day the common part carries.
std::string industryOrderFile(const SecurityRecord& security, const OrderForFile& order,
                              const std::string& terminator, std::int32_t date, int seconds);

// The STIHL records of an order, 40 characters each, to append to "stihl.sti".
std::string stihlOrderRecords(const DealerRecord& dealer, const OrderForFile& order);

} // namespace documents
