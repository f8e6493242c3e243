// Every command that writes, run once per I/O point with that point failing. Prints
// "fault_points_tried N" and "fault_points_wrong N" per command; a wrong run fails the test
// with what was wrong. PRICEDEX_FAULT_PARTS sizes the price files (small in CI).

#include "fault_harness.h"
#include "support/opea_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using faulttest::FaultCase;
using faulttest::runIn;

int parts() {
    const char* asked = std::getenv("PRICEDEX_FAULT_PARTS");
    const int wanted = asked ? std::atoi(asked) : 0;
    return wanted > 0 && wanted <= 1000000 ? wanted : 6;
}

// Runs a step of a case's preparation; a failure stops the case there.
void step(const fs::path& folder, const std::string& command) {
    const auto run = runIn(folder, command);
    ASSERT_EQ(run.status, 0) << command << ": " << run.err;
}

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A data folder named by pricedex.ini and a demo price file in it.
void dataFolderWithDemo(const fs::path& folder) {
    step(folder,
         "$CLI init-data --data DATA && $CLI demo SUPPLIER.TPS --parts " + std::to_string(parts()));
}

// A supplier list, written by the sqlite3 shell, of every other part the demo has (new names,
// higher prices) and as many new parts, one with the widest code and a price of 100000.
void csvList(const fs::path& folder) {
    dataFolderWithDemo(folder);
    const std::string n = std::to_string(parts() / 2 + 1);
    step(folder,
         "sqlite3 -csv SUPPLIER.TPS \"SELECT CODE, 'NEW NAME ' || _pos, LIST + 1 FROM "
         "CAT_FILE WHERE _pos % 2 = 0; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
         "SELECT i + 1 FROM n WHERE i < " +
             n +
             ") SELECT 'NEW-' || i, 'NEW PART ' || i, "
             "i FROM n; SELECT 'WIDEST-CODE-20-CHARS', 'A DESCRIPTION OF THIRTY-FIVE CHARS', "
             "'100000.00';\" > NEW.CSV");
}

void opeaDelivery(const fs::path& folder) {
    dataFolderWithDemo(folder);
    using testsupport::opeaRecord;
    write(folder / "DELIVR01.DAT",
          testsupport::crlfLines({opeaRecord("N-0", "New carb", "0001250", "12.50"),
                                  opeaRecord("N-1", "Chain", "99", "150", "B")}));
    write(folder / "DELIVR01.TXT",
          testsupport::crlfLines({testsupport::opeaNote("N-1", "a note")}));
    step(folder, "zip -q DELIVR.ZIP DELIVR01.DAT DELIVR01.TXT && rm DELIVR01.*");
}

// A data folder with a supplier, an order of three lines for it and an estimate.
void documents(const fs::path& folder) {
    step(folder,
         "$CLI init-data --data DATA && cd DATA && "
         "sqlite3 NAM-FILE.TPS \"INSERT INTO NAM_FILE (ID, NAME) VALUES (1, 'OMC PARTS')\" && "
         "sqlite3 ORH-FILE.TPS \"INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, TAX, "
         "TOTAL, DELIVERYMETHOD) VALUES (1, 10100, 'ORDER', '1', 9, 99, 'ROAD')\" && "
         "sqlite3 ORL-FILE.TPS \"INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, "
         "UNIT, TOTAL) VALUES (1, 10100, 1, 'P-1', 'PART', 1, 33, 33), (2, 10100, 1, "
         "'WIDEST-CODE-20-CHARS', 'PART', 2, 100000, 200000), (3, 10100, 1, 'P-3', "
         "'PART', 1, 1, 1)\" && "
         "sqlite3 ESH-FILE.TPS \"INSERT INTO ESH_FILE (ID, DOCNO, DOCTYPE, CUSTID, "
         "TOTAL_TAX, TOTAL_DISC, DOCTOTAL) VALUES (1, 50000, 'ESTIMATE', '1', 20, 0, 220)\" "
         "&& sqlite3 ESL-FILE.TPS \"INSERT INTO ESL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, "
         "UNIT, DISC, TAX, TOTAL) VALUES (1, 50000, 1, 'EST-9', 'FILTER', 2, 110, 0, 20, 220)\"");
}

// The order above for a supplier that takes industry-format orders in OUT/, with stand-ins
// for the programs that hand them over. Every path the settings hold is one that each copy of
// the folder shares: the order folder relative, the stand-ins beside the folder.
void ordersToSend(const fs::path& folder) {
    documents(folder);
    const std::string remote = (folder.parent_path() / "REMOTE").string();
    step(folder, "mkdir -p OUT '" + remote + "' && printf '#!/bin/sh\\n' > '" + remote +
                     "/awapi.exe' && printf '#!/bin/sh\\n' > '" + remote +
                     "/AWLOADER.EXE' && chmod +x '" + remote +
                     "'/* && printf '[MAIN]\\nABREMOTE=" + remote +
                     "\\n[Orders]\\nRemoteWaitSeconds=0\\n' > pricedex.ini && "
                     "printf 'OMC ACC123    SECRET    %104s' '' > OUT/SECURE.DAT && "
                     "sqlite3 DATA/EDI-FILE.TPS \"INSERT INTO EDI_FILE (ID, PATH, NAME, DOT, EXTN, "
                     "ORDERFORMAT) VALUES ('1', 'OUT/', 'OMCAORD', '.', 'SND', 'OPEA')\"");
}

// A data folder linked to a KORVO folder of stock made from the demo's parts. The link and the
// settings name both folders relative to the working folder, so that every copy of it is linked
// to its own stock.
void linkedStock(const fs::path& folder) {
    step(folder, "$WRITE_LINKED_DEMO korvo KORVO " + std::to_string(parts()) +
                     " --link >/dev/null && $CLI demo SUPPLIER.TPS --parts " +
                     std::to_string(parts()) +
                     " && sqlite3 SUPPLIER.TPS \"SELECT CODE FROM CAT_FILE LIMIT 3\" > CODES && "
                     "sqlite3 LNK-FILE.TPS \"UPDATE LNK_FILE SET DATAPATH = 'KORVO/' WHERE "
                     "DATAPATH = '$PWD/KORVO/'\" && sed -i \"s|$PWD/|./|\" pricedex.ini");
}

// A price inquiry and a pick list for catlink, from a working folder of its own; the settings
// and the manufacturer's price file named relative to it, so that each copy answers from its
// own files.
void catlinkRequest(const fs::path& folder) {
    step(folder,
         "$CLI init-data --data DATA && $CLI create DATA/HONDA.TPS && "
         "sqlite3 DATA/HONDA.TPS \"INSERT INTO CAT_FILE (CODE, DESC, LIST, COST) VALUES "
         "('12345-ABC', 'FILTER', 12.3, 4.35), ('HZ-9', 'FUEL CAN', 30, 20)\" && "
         "sqlite3 DATA/OEM-FILE.TPS \"INSERT INTO OEM_FILE (ID, CODE, SUPPID, NAME, DB_NAME) "
         "VALUES (1, 'HOND', '7', 'HONDA PARTS', '../DATA/HONDA.TPS')\" && "
         "printf '[DATA]\\nDATAPATH=../DATA\\n' > catlink.ini && mkdir work && "
         "printf 'DE HONDA\\r\\ndI 12345-ABC\\r\\nd*\\r\\nPI PICK1\\r\\nSM HONDA\\r\\n"
         "sP 12345-ABC\\r\\nsQ 3\\r\\nSM HONDA\\r\\nsP HZ-9\\r\\nsQ 1\\r\\n' > work/REQ.TXT");
}

std::vector<FaultCase> cases() {
    const std::string undoable = "SUPPLIER.TPS";
    const std::string exportLinked =
        "$CLI export-linked SUPPLIER.TPS --group '' $(sed 's/^/--code /' CODES) --code NEW-1";
    return {
        // A stopped init-data makes what is still missing when run again.
        {"init-data", "$CLI init-data --data DATA", [](const fs::path&) {}, "",
         "$CLI init-data --data DATA", "$CLI init-data --data DATA"},
        {"create", "$CLI create NEW.TPS",
         [](const fs::path& folder) { step(folder, "$CLI init-data --data DATA"); }, "",
         "test -e NEW.TPS && $CLI prices NEW.TPS || $CLI create NEW.TPS"},
        {"demo", "$CLI demo DEMO.TPS --parts " + std::to_string(parts()),
         [](const fs::path& folder) { step(folder, "$CLI init-data --data DATA"); }, "",
         "test -e DEMO.TPS && $CLI prices DEMO.TPS || $CLI demo DEMO.TPS --parts 2",
         "$CLI demo DEMO.TPS --parts " + std::to_string(parts())},
        {"import-csv", "$CLI import-csv NEW.CSV --into SUPPLIER.TPS --map Code=1,Desc=2,List=3",
         csvList, undoable},
        {"import-flat",
         "$CLI import-flat NEW.TXT --into SUPPLIER.TPS --fields 1:20,21:35,56:12 "
         "--map Code=1,Desc=2,List=3",
         [](const fs::path& folder) {
             dataFolderWithDemo(folder);
             step(folder, "sqlite3 SUPPLIER.TPS \"SELECT printf('%-20s%-35s%12.2f', CODE, "
                          "'FLAT ' || DESC, LIST + 100000) FROM CAT_FILE WHERE _pos % 3 = 0; "
                          "SELECT printf('%-20s%-35s%12.2f', 'FLAT-NEW-1', 'A NEW PART', 1);\" "
                          "> NEW.TXT");
         },
         undoable},
        {"import-opea", "$CLI import-opea DELIVR.ZIP --into SUPPLIER.TPS", opeaDelivery, undoable},
        {"undo-import", "$CLI undo-import SUPPLIER.TPS",
         [](const fs::path& folder) {
             csvList(folder);
             step(folder, "$CLI import-csv NEW.CSV --into SUPPLIER.TPS --map Code=1,Desc=2,List=3 "
                          ">/dev/null");
         },
         "", "$CLI imports SUPPLIER.TPS", "$CLI undo-import SUPPLIER.TPS"},
        {"print-price-list", "$CLI print price-list SUPPLIER.TPS --pdf LIST.PDF",
         dataFolderWithDemo, ""},
        {"print-order", "$CLI --data DATA print order 101 --pdf ORDER.PDF", documents, "",
         "$CLI --data DATA print estimate 500 --pdf NEXT.PDF"},
        {"send-orders", "$CLI --data DATA send-orders 101 --finalise", ordersToSend, "",
         "$CLI --data DATA send-orders 101 --retransmit",
         "$CLI --data DATA send-orders 101 --finalise"},
        // Both write in batches that each stand: one stopped keeps what it wrote, and the same
        // run again writes the rest.
        {"export-linked", exportLinked, linkedStock, "", "$CLI imports SUPPLIER.TPS", exportLinked},
        {"update-linked-prices", "$CLI update-linked-prices SUPPLIER.TPS", linkedStock, "",
         "$CLI imports SUPPLIER.TPS", "$CLI update-linked-prices SUPPLIER.TPS"},
        {"catlink", "cd work && $CATLINK REQ.TXT RESP.TXT /i ../catlink.ini", catlinkRequest, "",
         "cd work && printf 'DE HONDA\\r\\ndI HZ-9\\r\\nd*\\r\\n' > NEXT.TXT && "
         "$CATLINK NEXT.TXT NEXT-RESP.TXT /i ../catlink.ini",
         "", false},
    };
}

class FaultRun : public ::testing::TestWithParam<FaultCase> {};

// In CI each case tries a sample of its points, every kind of point among them, so that the
// whole run stays within minutes; scripts/fault-test tries every point.
constexpr std::size_t kPointsInCi = 70;

TEST_P(FaultRun, EveryIoPointFailingLeavesAnHonestExitAndWholeFiles) {
    const bool inCi = !std::getenv("PRICEDEX_FAULT_PARTS");
    if (!GetParam().inCi && inCi) GTEST_SKIP() << "run by scripts/fault-test";
    faulttest::PointChoice sample;
    if (inCi)
        sample = [](const std::vector<std::string>& names) {
            return faulttest::samplePoints(names, kPointsInCi);
        };
    const faulttest::FaultTally tally = faulttest::runFaultPoints(GetParam(), sample);
    std::cout << GetParam().name << " fault_points_tried " << tally.tried << "\n"
              << GetParam().name << " fault_points_wrong " << tally.wrong.size() << std::endl;
    EXPECT_GT(tally.tried, 0);
    for (const std::string& wrong : tally.wrong)
        ADD_FAILURE() << wrong;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& tested) {
    std::string name = tested.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultRun, ::testing::ValuesIn(cases()), caseName);

} // namespace

// scripts/crash-test: one case killed at random moments; not part of CI.
TEST(CrashRun, KilledAtRandomMomentsLeavesWholeFilesAndAnUndoableImport) {
    const char* name = std::getenv("PRICEDEX_CRASH_CASE");
    if (!name) GTEST_SKIP() << "run by scripts/crash-test";
    const char* asked = std::getenv("PRICEDEX_CRASH_RUNS");
    const int runs = asked ? std::clamp(std::atoi(asked), 1, 10000) : 100;
    for (const FaultCase& faultCase : cases()) {
        if (faultCase.name != name) continue;
        const auto tally = faulttest::runKills(faultCase, runs, 20261211);
        std::cout << name << " crash_runs " << tally.runs << "\n"
                  << name << " crash_corrupt_files " << tally.corrupt << "\n"
                  << name << " crash_wrong_restores " << tally.wrongRestores << std::endl;
        for (const std::string& wrong : tally.wrong)
            ADD_FAILURE() << wrong;
        return;
    }
    FAIL() << "no case is named " << name;
}
