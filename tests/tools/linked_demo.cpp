/*
 * Writes demo data folders for two linked programs. writeKorvoDemo fills a stock file from the
 * demo catalogue and then writes locations, per-location stock, alternate codes, group codes,
 * creditors, debtors, ledger accounts, a control record and several empty files. writeTorquelyDemo
 * writes only a stock file. Every file goes through writeFile, which replaces any existing file
 * and adds records built by a callback from the record index. Codes that files share come from the
 * same formulas, so records refer to each other: stock codes, creditor codes, groups G0–G11 and
 * SG0–SG4, and ledgers 1041/6021/7021.
 */
#include "linked_demo.h"

#include "catalogue/demo_catalogue.h"
#include "linked/linked_table.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

namespace testsupport {
namespace {

using linked::LinkedFile;
using linked::LinkedTable;

// Records per transaction. For 12,000 records, transactions begin at indexes 0, 5000 and 10000 and
// commit after 4999, 9999 and 11999.
constexpr std::size_t kBatch = 5000;
constexpr std::size_t kLocations = 3;
// Indexed by 0..2; the location number written for each name is its index plus one.
constexpr const char* kLocationNames[kLocations] = {"MAIN STORE", "WORKSHOP", "BRANCH"};
// creditorCode cycles through this many codes, S1000 to S1039, matching the creditor records
// written.
constexpr std::size_t kCreditors = 40;
constexpr std::size_t kDebtors = 200;

// Fills `count` records of a new linked file, each cleared and then set by `fill`,
// added in batches inside transactions.
store::Status writeFile(const std::string& folder, LinkedFile file, const std::string& name,
                        std::size_t count,
                        const std::function<void(LinkedTable&, std::size_t)>& fill) {
    // The name is appended directly, so `folder` must already end with its separator; linkDataPath
    // provides it.
    const std::string path = folder + name;
    // An earlier file of the same name is removed so that create starts from an empty file.
    std::filesystem::remove(path);
    std::unique_ptr<LinkedTable> table;
    store::Status status = LinkedTable::create(file, path, table);
    // Stops at the first failing step. With a count of zero the file is only created, so `fill` is
    // never called and may be empty.
    for (std::size_t i = 0; status && i < count; ++i) {
        // A transaction opens at the start of each batch; a failed begin ends the loop with that
        // status.
        if (i % kBatch == 0 && !(status = table->dataFile().begin())) break;
        // Clearing first keeps field values from the previous record out of fields that `fill`
        // leaves unset.
        table->clear();
        fill(*table, i);
        status = table->table().add();
        // Commits on the last record of a batch or on the final record, so a partial last batch is
        // still committed.
        if (status && (i % kBatch == kBatch - 1 || i + 1 == count))
            status = table->dataFile().commit();
    }
    // `table` is null if create failed, so it is checked before rolling back an open transaction.
    if (!status && table && table->dataFile().inTransaction()) table->dataFile().rollback();
    return status;
}

std::string stockCode(const core::CatRecord& part, std::size_t i) {
    // Indexes 7, 107, 207 and so on get a lower-cased code. Callers pass the stock item's own
    // index, so every file's copy of a code matches the stock record.
    return i % 100 == 7 ? QString::fromStdString(part.CODE).toLower().toStdString() : part.CODE;
}

std::string creditorCode(std::size_t i) {
    // Index 45 gives S1005.
    return "S" + std::to_string(1000 + i % kCreditors);
}

void fillKorvoStock(LinkedTable& astk, const core::CatRecord& part, std::size_t i) {
    astk.setText("CODE", stockCode(part, i));
    // A 13-digit barcode that is unique for each index.
    astk.setText("BARCODE", std::to_string(9300000000000 + i));
    astk.setText("DESC", part.DESC);
    astk.setText("TYPE", "PART");
    astk.setInteger("GST", 1);
    astk.setText("PRICES_PER", "Each");
    astk.setText("TCLASS", "S");
    astk.setText("BIN_NO", part.BIN);
    // Six price levels stepping down by 5% of list. A list price of 100 gives 110, 105, 100, 95,
    // 90 and 85.
    for (int p = 1; p <= 6; ++p)
        astk.setNumber(("PRICE_" + std::to_string(p)).c_str(), part.LIST * (1.1 - 0.05 * (p - 1)));
    astk.setNumber("CAT_PRICE", part.LIST);
    astk.setNumber("RETAIL", part.LIST * 1.1);
    astk.setNumber("L_COST_EXTX", part.COST);
    astk.setNumber("L_COST_INCTX", part.COST * 1.1);
    astk.setNumber("VAL_AV_LAST", part.COST);
    // Groups cycle over 12 and sub-groups over 5, the same codes writeKorvoCodes writes.
    astk.setText("S_GROUP", "G" + std::to_string(i % 12));
    astk.setText("SUBGRP", "SG" + std::to_string(i % 5));
    astk.setText("STATUS", "A");
    astk.setNumber("ON_HAND", static_cast<double>(i % 17));
    // The preferred supplier always names one of the creditor records.
    astk.setText("PREFSUP", creditorCode(i));
    // The stock, sales and cost-of-sales ledgers are accounts in the ledger file and match the
    // stock groups' ledgers.
    astk.setInteger("GLCODE", 1041);
    astk.setInteger("RGLCODE", 6021);
    astk.setInteger("EGLCODE", 7021);
}

void fillTorquelyStock(LinkedTable& stk, const core::CatRecord& part, std::size_t i) {
    stk.setText("CODE", stockCode(part, i));
    stk.setText("DESC", part.DESC);
    stk.setText("BARCODE", std::to_string(9400000000 + i));
    // Three unit prices of list × 1.1, 1.05 and 1.0.
    for (int u = 1; u <= 3; ++u)
        stk.setNumber(("UNIT_" + std::to_string(u)).c_str(), part.LIST * (1.1 - 0.05 * (u - 1)));
    stk.setNumber("COST", part.COST);
    stk.setNumber("AVGCOST", part.COST);
    stk.setNumber("LIST", part.LIST);
    stk.setText("GSTCODE", "G");
    stk.setNumber("ON_HAND", static_cast<double>(i % 11));
    stk.setText("BIN", part.BIN);
    stk.setText("GROUP", "G" + std::to_string(i % 12));
    stk.setText("STKTYP", "S");
    stk.setText("STATUS", "A");
}

store::Status writeKorvoCodes(const std::string& folder) {
    struct Code {
        const char* type;
        std::string code, desc;
    };
    // 12 stock groups, 5 sub-groups and 2 price groups make 19 records, written in that order.
    std::vector<Code> codes;
    // Stock groups (type "S") with ledgers of their own, sub-groups ("B"), price groups ("D").
    for (int g = 0; g < 12; ++g)
        codes.push_back({"S", "G" + std::to_string(g), "STOCK GROUP " + std::to_string(g)});
    for (int s = 0; s < 5; ++s)
        codes.push_back({"B", "SG" + std::to_string(s), "SUB GROUP " + std::to_string(s)});
    for (const char* price : {"RETL", "TRADE"})
        codes.push_back({"D", price, std::string(price) + " PRICES"});
    return writeFile(folder, LinkedFile::GCD, "KVCODES.TPS", codes.size(),
                     [&](LinkedTable& gcd, std::size_t i) {
                         gcd.setText("TYPE", codes[i].type);
                         gcd.setText("GCODE", codes[i].code);
                         gcd.setText("DESC", codes[i].desc);
                         // Only stock groups carry ledger codes; sub-groups and price groups get 0
                         // in all three.
                         const bool stockGroup = std::string(codes[i].type) == "S";
                         gcd.setInteger("LEDGER_1", stockGroup ? 1041 : 0);
                         gcd.setInteger("LEDGER_2", stockGroup ? 6021 : 0);
                         gcd.setInteger("LEDGER_3", stockGroup ? 7021 : 0);
                     });
}

store::Status writeKorvoContacts(const std::string& folder) {
    store::Status status = writeFile(
        folder, LinkedFile::ACR, "KVCREDR.TPS", kCreditors, [](LinkedTable& acr, std::size_t i) {
            acr.setText("CODE", creditorCode(i));
            // The letter cycles over 26, so index 27 gives "SUPPLIER B PARTS PTY LTD 27".
            acr.setText("NAME", "SUPPLIER " + std::string(1, static_cast<char>('A' + i % 26)) +
                                    " PARTS PTY LTD " + std::to_string(i));
            acr.setText("ADDRESS1", std::to_string(10 + i) + " INDUSTRIAL DRIVE");
            // Odd indexes get Dandenong, VIC and 3175; even ones get Parramatta, NSW and 2150.
            acr.setText("ADDRESS3", i % 2 ? "DANDENONG" : "PARRAMATTA");
            acr.setText("STATE", i % 2 ? "VIC" : "NSW");
            acr.setInteger("POST_CODE", i % 2 ? 3175 : 2150);
            acr.setText("PHONE", "03 9" + std::to_string(5550000 + i));
        });
    // Debtors are written only if the creditors were.
    if (!status) return status;
    return writeFile(folder, LinkedFile::ADB, "KVDEBTR.TPS", kDebtors,
                     [](LinkedTable& adb, std::size_t i) {
                         adb.setText("CODE", "C" + std::to_string(2000 + i));
                         adb.setText("NAME", "CUSTOMER " + std::to_string(i));
                         adb.setText("ADDRESS1", std::to_string(1 + i) + " HIGH STREET");
                         adb.setText("ADDRESS3", "BENDIGO");
                         adb.setText("STATE", "VIC");
                         adb.setInteger("POST_CODE", 3550);
                         adb.setText("PHONE", "03 5" + std::to_string(4430000 + i));
                     });
}

store::Status writeKorvoLedgerAndControl(const std::string& folder) {
    // Stock (asset) accounts from 1040, parts sales from 6020, cost of sales from 7020.
    const std::pair<std::int64_t, const char*> accounts[] = {{1040, "STOCK ON HAND"},
                                                             {1041, "STOCK ON HAND - PARTS"},
                                                             {1042, "STOCK - ACCESSORIES"},
                                                             {6020, "PARTS SALES"},
                                                             {6021, "PARTS SALES - TRADE"},
                                                             {6022, "ACCESSORY SALES"},
                                                             {7020, "COST OF SALES"},
                                                             {7021, "COST OF PARTS"},
                                                             {7022, "COST OF ACCESSORIES"},
                                                             {4000, "WORKSHOP SALES"},
                                                             {8000, "FREIGHT"}};
    // One record for each of the 11 accounts.
    store::Status status = writeFile(folder, LinkedFile::AGL, "KVLEDGR.TPS", std::size(accounts),
                                     [&](LinkedTable& agl, std::size_t i) {
                                         agl.setInteger("CODE", accounts[i].first);
                                         agl.setText("NAME", accounts[i].second);
                                     });
    if (!status) return status;
    // The control file holds one record, so the index is ignored.
    return writeFile(folder, LinkedFile::ACTL, "KVCTRL.TPS", 1, [](LinkedTable& actl, std::size_t) {
        actl.setInteger("COMPANY", 1);
        actl.setText("NAME", "DEMO MOTORS");
        actl.setNumber("TAXRATE", 10);
        actl.setInteger("LAST_ORD_NO", 5000);
        actl.setInteger("LAST_QTE_NO", 700);
        actl.setInteger("OPTIONS_29", 1);
    });
}

store::Status writeKorvoStock(const std::string& folder,
                              const std::vector<core::CatRecord>& parts) {
    const std::size_t items = parts.size();
    store::Status status =
        writeFile(folder, LinkedFile::ASTK, "KVSTOCK.TPS", items,
                  [&](LinkedTable& astk, std::size_t i) { fillKorvoStock(astk, parts[i], i); });
    if (!status) return status;
    status = writeFile(folder, LinkedFile::ALOC, "KVLOCN.TPS", kLocations,
                       [](LinkedTable& aloc, std::size_t i) {
                           aloc.setInteger("LOCATION", static_cast<std::int64_t>(i + 1));
                           aloc.setText("NAME", kLocationNames[i]);
                       });
    if (!status) return status;
    // Every third item is held at each of the three locations.
    status = writeFile(
        folder, LinkedFile::STM, "KVSTKLOC.TPS", (items + 2) / 3 * kLocations,
        [&](LinkedTable& stm, std::size_t i) {
            // Each item's three location records are consecutive. Index 7 gives item 2 × 3 = 6 at
            // location 7 % 3 + 1 = 2.
            const std::size_t item = i / kLocations * 3;
            stm.setText("CODE", stockCode(parts[item], item));
            stm.setInteger("LOCATION", static_cast<std::int64_t>(i % kLocations + 1));
            stm.setText("BIN", "L" + std::to_string(i % kLocations + 1) + "-" + parts[item].BIN);
            // For item 6 at index 7 the quantity is 13 % 9 = 4.
            stm.setNumber("QTY", static_cast<double>((item + i) % 9));
        });
    if (!status) return status;
    // Every tenth item has a supplier's code of its own.
    return writeFile(folder, LinkedFile::AAL, "KVALTSTK.TPS", (items + 9) / 10,
                     [&](LinkedTable& aal, std::size_t i) {
                         // Twenty-five items give 3 records, for items 0, 10 and 20. CODE uses the
                         // stored stock code, while ALCODE is built from the catalogue code in its
                         // original case.
                         const std::size_t item = i * 10;
                         aal.setText("CODE", stockCode(parts[item], item));
                         aal.setText("ALCODE", "ALT-" + parts[item].CODE);
                         aal.setText("SUP", creditorCode(item));
                         aal.setText("BIN_NO", parts[item].BIN);
                         aal.setNumber("PRICE_1", parts[item].LIST * 1.1);
                         aal.setNumber("COSTINC", parts[item].COST * 1.1);
                         aal.setNumber("ON_HAND", static_cast<double>(item % 5));
                     });
}

} // namespace

std::string linkDataPath(const std::string& folder) {
    // An empty folder stays empty, so file names stay relative to the working directory. "data"
    // becomes "data/", and "data/" is unchanged.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

store::Status writeKorvoDemo(const std::string& folder, std::size_t items) {
    const std::string dir = linkDataPath(folder);
    std::filesystem::create_directories(dir);
    // The catalogue holds `items` parts, and the fill callbacks index it by record number up to
    // items − 1.
    const auto parts = core::makeDemoCatalogue(items);
    store::Status status = writeKorvoStock(dir, parts);
    if (status) status = writeKorvoCodes(dir);
    if (status) status = writeKorvoContacts(dir);
    if (status) status = writeKorvoLedgerAndControl(dir);
    // Each of these files is written with no records and no fill, so it exists but is empty.
    const std::pair<LinkedFile, const char*> empty[] = {
        {LinkedFile::VH, "KVVEHCL.TPS"},     {LinkedFile::BKH, "KVJOBHDR.TPS"},
        {LinkedFile::BKL, "KVJOBLIN.TPS"},   {LinkedFile::AORH, "KVPOHDR.TPS"},
        {LinkedFile::AORL, "KVPOLIN.TPS"},   {LinkedFile::ACAT, "KVCATPRT.TPS"},
        {LinkedFile::AWSUP, "KVCATSUP.TPS"}, {LinkedFile::GRP, "KVCATGRP.TPS"}};
    for (const auto& [file, name] : empty)
        if (status) status = writeFile(dir, file, name, 0, {});
    return status;
}

store::Status writeTorquelyDemo(const std::string& folder, std::size_t items) {
    const std::string dir = linkDataPath(folder);
    std::filesystem::create_directories(dir);
    const auto parts = core::makeDemoCatalogue(items);
    // Only the stock file is written, and the folder may hold other files left untouched.
    return writeFile(dir, LinkedFile::STK, "TQSTOCK.TPS", items,
                     [&](LinkedTable& stk, std::size_t i) { fillTorquelyStock(stk, parts[i], i); });
}

} // namespace testsupport
