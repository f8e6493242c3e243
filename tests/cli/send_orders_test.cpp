/*
 * Drives the send-orders command end to end against a throwaway data folder. SetUp builds the
 * order tables with sqlite3 and writes an ini whose remote folder holds shell scripts that only
 * log what they are given. Each test then runs the command and checks its printed lines, its exit
 * code, the STATUS and TRANSMITTED flags in ORH_FILE, and what the scripts recorded. In these
 * tests exit code 1 goes with orders skipped by a rule (not finalised, already sent, unknown,
 * hazardous by air), 2 with a send that failed, and 0 with every order sent. The 128-byte industry
 * records and the 40-byte records of the other format are checked by offset, and the last test
 * runs eight processes at once to show that no order is lost or doubled.
 */
#include "command_test.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// A data folder with a supplier that takes industry-format orders in OUT/, three
// open orders for it, and stand-ins for the remote programs that log their calls.
class SendOrdersTest : public testsupport::CommandTest {
protected:
    // init-data must create the DATA tables first, because every sql() call below writes into
    // them; an assert failure here stops the test before any fixture row is added.
    void SetUp() override {
        ASSERT_EQ(run("init-data --data DATA"), 0);
        const std::string remote = dir.file("REMOTE");
        // The scripts are written into REMOTE and the order and security files into OUT, so both
        // folders must exist before those writes.
        std::filesystem::create_directories(remote);
        std::filesystem::create_directories(dir.file("OUT"));
        // The stand-in for the sender keeps what it was handed: the file named after "A:".
        write("REMOTE/awapi.exe", "#!/bin/sh\necho \"$@\" >> '" + remote +
                                      "/awapi.log'\nf=${4#A:}\ncat \"${f%+DATA+128}\" >> '" +
                                      remote + "/sent.dat'\n");
        // The loader script only logs its arguments. The first test polls loader.log for up to
        // five seconds, so the loader may still be running when send-orders returns.
        write("REMOTE/AWLOADER.EXE", "#!/bin/sh\necho \"$@\" >> '" + remote + "/loader.log'\n");
        // Without the execute bit the command could not run either script.
        ASSERT_EQ(testsupport::runCommand("chmod +x '" + remote + "/awapi.exe' '" + remote +
                                          "/AWLOADER.EXE'"),
                  0);
        // DATAPATH points the command at DATA and ABREMOTE at the script folder; renaming that
        // folder in the third test is what produces "Remote Program Not Found". RemoteWaitSeconds
        // is set to 0 seconds.
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n[MAIN]\nABREMOTE=" +
                                  remote + "\n[Orders]\nRemoteWaitSeconds=0\n");
        // A 128-byte security record: 24 bytes of text plus 104 spaces. The third test moves it
        // out of OUT to get the security-file error.
        write("OUT/SECURE.DAT", "OMC ACC123    SECRET    " + std::string(104, ' '));
        sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME) VALUES (1, 'OMC PARTS')");
        // Supplier '1' sends to PATH + NAME + DOT + EXTN, that is OUT/OMCAORD.SND as the first
        // test expects, and ORDERFORMAT selects the record layout; later tests change EXTN and
        // ORDERFORMAT in this row.
        sql("EDI-FILE.TPS", "INSERT INTO EDI_FILE (ID, PATH, NAME, DOT, EXTN, ORDERFORMAT) "
                            "VALUES ('1', '" +
                                dir.file("OUT") + "', 'OMCAORD', '.', 'SND', 'OPEA')");
        // DOCNO is stored at a scale of 100, so for example 101 is stored as 10100 with ID 1.
        // States() divides by 100 to turn the stored numbers back into 101, 102 and 103.
        for (int docno : {101, 102, 103})
            sql("ORH-FILE.TPS",
                "INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, DELIVERYMETHOD) VALUES (" +
                    std::to_string(docno - 100) + ", " + std::to_string(docno * 100) +
                    ", 'ORDER', '1', 'ROAD')");
        // Only orders 101 and 102 have a parts line; 103 has none, yet it is still sent.
        sql("ORL-FILE.TPS", "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, QTY) VALUES "
                            "(1, 10100, 1, 'AB-1', 2), (2, 10200, 1, 'CD-2', 1)");
    }
    // The statement is wrapped in double quotes for the shell, so it must not contain double
    // quotes itself.
    void sql(const std::string& file, const std::string& statement) {
        ASSERT_EQ(testsupport::runCommand("sqlite3 '" + dir.file("DATA/" + file) + "' \"" +
                                          statement + "\""),
                  0);
    }
    // Gives one "docno:STATUS TRANSMITTED" entry per order, joined by spaces; for example "101:10"
    // means finalised but not yet transmitted.
    std::string states() {
        return query("DATA/ORH-FILE.TPS",
                     "SELECT group_concat((DOCNO / 100) || ':' || STATUS || TRANSMITTED, ' ') "
                     "FROM ORH_FILE");
    }
    // A missing file gives an empty string, because stderr is discarded and the exit status is
    // ignored; the loader polling loop depends on this.
    std::string read(const std::string& name) {
        std::string text;
        testsupport::runCommand("cat '" + dir.file(name) + "' 2>/dev/null", &text);
        return text;
    }
};

TEST_F(SendOrdersTest, TaggedOrdersAreFinalisedSentAndTheLoaderStartsOnce) {
    std::string out;
    // None of the orders is finalised yet, so each one is skipped with its own line and the run
    // ends with 1.
    EXPECT_EQ(run("send-orders 101 102 103", &out), 1);
    EXPECT_EQ(out, "skipped 101 not finalised\nskipped 102 not finalised\n"
                   "skipped 103 not finalised\n");
    out.clear();
    // --finalise sets STATUS and then sends all three orders through the one order file.
    ASSERT_EQ(run("send-orders 101 102 103 --finalise", &out), 0);
    const std::string file = dir.file("OUT/") + "OMCAORD.SND";
    EXPECT_EQ(out, "sent 101 " + file + "\nsent 102 " + file + "\nsent 103 " + file + "\n");
    // After the send the .SND file no longer exists and OMCAORD.old is left in OUT.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(dir.file("OUT/OMCAORD.old")));
    // group_concat uses its default comma separator here, so three orders that are each finalised
    // and transmitted give "11,11,11".
    EXPECT_EQ(
        query("DATA/ORH-FILE.TPS", "SELECT group_concat(STATUS || TRANSMITTED) FROM ORH_FILE"),
        "11,11,11\n");
    const std::string awapi = read("REMOTE/awapi.log");
    // A find() result of 0 means the first call logged is exactly this argument line; the script
    // removes the "A:" prefix and the "+DATA+128" suffix to find the file it copies.
    EXPECT_EQ(awapi.find("/r OMCLink P&A_ORDER A:" + file + "+DATA+128 E:*ORDER\n"), 0u);
    // Polls every 100 ms, up to 50 times.
    for (int wait = 0; wait < 50 && read("REMOTE/loader.log").empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read("REMOTE/loader.log"), "/C /E-\n");

    out.clear();
    // Order 103 is now transmitted and 999 does not exist; each gets its own reason and the run
    // ends with 1.
    EXPECT_EQ(run("send-orders 103 999", &out), 1);
    EXPECT_EQ(out, "skipped 103 already transmitted\nskipped 999 no such order\n");
    // A number that does not parse is refused with exit code 1.
    EXPECT_EQ(run("send-orders 10x"), 1);
}

TEST_F(SendOrdersTest, HazardousGoodsByAirAreSetBackAndStihlOrdersAppend) {
    // ID 1 is order 101; hazardous goods by AIR are refused even with --finalise.
    sql("ORH-FILE.TPS", "UPDATE ORH_FILE SET DELIVERYMETHOD = 'AIR', HAZARDOUS = 1 WHERE ID = 1");
    std::string out;
    EXPECT_EQ(run("send-orders 101 --finalise", &out), 1);
    EXPECT_EQ(out, "skipped 101 hazardous items cannot go by AIR\n");
    // "0|0" shows that a skipped order is left unfinalised as well as unsent.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT STATUS, TRANSMITTED FROM ORH_FILE WHERE ID = 1"),
              "0|0\n");

    // The statement has no WHERE clause, so it switches every EDI row to the 40-byte format.
    sql("EDI-FILE.TPS", "UPDATE EDI_FILE SET ORDERFORMAT = 'STIHL'");
    // A dealer file of 8 bytes of text plus 230 spaces, 238 bytes in all; the third test shows
    // that the bare 8 bytes count as "Dealer Details Missing".
    write("OUT/dealerfl.dbf", "D00042W1" + std::string(230, ' '));
    out.clear();
    ASSERT_EQ(run("send-orders 102 --finalise", &out), 0);
    // A retransmit adds a second copy to stihl.sti instead of replacing the first, which is why
    // the size below is doubled.
    ASSERT_EQ(run("send-orders 102 --retransmit"), 0);
    const std::string stihl = read("OUT/stihl.sti");
    // 2 copies × 3 records × 40 bytes = 240.
    ASSERT_EQ(stihl.size(), 2u * 3 * 40); // OH0, OH1 and one part, twice
    // Offset 80 is the third record of the first copy, the parts line of CD-2 from order 102.
    EXPECT_EQ(stihl.substr(80, 40), "OL0D00042" + std::string(11, '0') + "CD-2W100001    0101 ");
}

TEST_F(SendOrdersTest, AnOrderWhoseFileDidNotGoStaysUnsentAndItsFileAsItWas) {
    const std::string file = dir.file("OUT/OMCAORD.SND");
    // Content left in the order file by an earlier send; later checks show it stays untouched
    // through the failures and is sent ahead of the next order.
    write("OUT/OMCAORD.SND", "LEFT BY A STOPPED SEND\n");
    std::filesystem::rename(dir.file("OUT/SECURE.DAT"), dir.file("SECURE.DAT"));
    std::string out;
    // A send that fails ends with 2, and the reason is printed on stdout after "skipped".
    EXPECT_EQ(run("send-orders 101 --finalise", &out), 2);
    EXPECT_EQ(out, "skipped 101 Dealer Security File - cannot open " + dir.file("OUT/SECURE.DAT") +
                       " Order/s Cannot be Processed and Sent Contact OMC Support\n");
    // --finalise has already taken effect even though the send failed.
    EXPECT_EQ(states(), "101:10 102:00 103:00\n"); // finalised as asked, not transmitted
    std::string err;
    // Without --finalise the reasons go to stderr as "docno: reason". The redirection 2>&1
    // >/dev/null sends stderr into the captured output and drops stdout.
    EXPECT_EQ(run("send-orders 101 102 2>&1 >/dev/null", &err), 2);
    EXPECT_EQ(err, "101: Dealer Security File - cannot open " + dir.file("OUT/SECURE.DAT") +
                       " Order/s Cannot be Processed and Sent Contact OMC Support\n"
                       "102: not finalised\n");
    std::filesystem::rename(dir.file("SECURE.DAT"), dir.file("OUT/SECURE.DAT"));

    // With the remote folder renamed, the sender cannot be started.
    std::filesystem::rename(dir.file("REMOTE"), dir.file("AWAY"));
    out.clear();
    EXPECT_EQ(run("send-orders 101", &out), 2);
    EXPECT_EQ(out, "skipped 101 ABL Remote Program Not Found ABRemote Cannot be started\n");
    EXPECT_EQ(states(), "101:10 102:00 103:00\n");
    // A sender that never started leaves the leftover content in the order file exactly as it was.
    EXPECT_EQ(read("OUT/OMCAORD.SND"), "LEFT BY A STOPPED SEND\n");
    std::filesystem::rename(dir.file("AWAY"), dir.file("REMOTE"));

    // Sent at last, after what the file held: not "already transmitted".
    out.clear();
    // No --finalise is needed now, because STATUS is already 1 from the first attempt.
    EXPECT_EQ(run("send-orders 101", &out), 0);
    EXPECT_EQ(out, "sent 101 " + file + "\n");
    EXPECT_EQ(states(), "101:11 102:00 103:00\n");
    const std::string sent = read("REMOTE/sent.dat");
    // 23 leftover bytes followed by two 128-byte records: the header and the one parts line.
    ASSERT_EQ(sent.size(), 23u + 2 * 128); // the header and the one parts line
    EXPECT_EQ(sent.substr(0, 23), "LEFT BY A STOPPED SEND\n");
    // The header record starts at 23; at offset 38 within it come "OH", 10 spaces, then the order
    // number left-aligned in 15 bytes.
    EXPECT_EQ(sent.substr(23 + 38, 2 + 10 + 15),
              "OH" + std::string(10, ' ') + "101" + std::string(12, ' '));
    EXPECT_FALSE(std::filesystem::exists(file));

    // A STIHL order without its dealer file: unsent too, and sent once the file is there.
    sql("EDI-FILE.TPS", "UPDATE EDI_FILE SET ORDERFORMAT = 'STIHL'");
    out.clear();
    // The 40-byte format needs dealerfl.dbf in OUT; without it the send fails with 2.
    EXPECT_EQ(run("send-orders 102 --finalise", &out), 2);
    EXPECT_EQ(out.find("skipped 102 Stihl Dealer File Not Found Contact Stihl Support"), 0u);
    // A dealer file of only 8 bytes is found but counts as missing details.
    write("OUT/dealerfl.dbf", "D00042W1");
    out.clear();
    EXPECT_EQ(run("send-orders 102", &out), 2);
    EXPECT_EQ(out.find("skipped 102 Stihl Dealer Details Missing Contact Stihl Support"), 0u);
    EXPECT_EQ(states(), "101:11 102:10 103:00\n");
    // Neither failed attempt created stihl.sti.
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT/stihl.sti")));
    write("OUT/dealerfl.dbf", "D00042W1" + std::string(230, ' '));
    EXPECT_EQ(run("send-orders 102"), 0);
    EXPECT_EQ(states(), "101:11 102:11 103:00\n");
    // A single 3-record copy shows that the failed attempts added nothing to stihl.sti.
    EXPECT_EQ(read("OUT/stihl.sti").size(), 3u * 40);
}

TEST_F(SendOrdersTest, WhatTheIndustryFileHoldsGoesWithTheNextOrder) {
    write("OUT/OMCAORD.SND", "LEFT BY A STATION THAT STOPPED\n");
    ASSERT_EQ(run("send-orders 101 --finalise"), 0);
    const std::string sent = read("REMOTE/sent.dat");
    ASSERT_EQ(sent.size(), 31u + 2 * 128);
    EXPECT_EQ(sent.substr(0, 31), "LEFT BY A STATION THAT STOPPED\n");
    // The order's header comes directly after the 31 leftover bytes, at 31 + 38.
    EXPECT_EQ(sent.substr(31 + 38, 2), "OH");
}

TEST_F(SendOrdersTest, AnOrderFileThatIsNotSndIsNotHandedToTheSender) {
    sql("EDI-FILE.TPS", "UPDATE EDI_FILE SET EXTN = 'ORD'");
    std::string out;
    // With EXTN 'ORD' the file is refused before the sender runs, so awapi.log stays empty.
    EXPECT_EQ(run("send-orders 101 --finalise", &out), 2);
    EXPECT_EQ(out, "skipped 101 " + dir.file("OUT/OMCAORD.ORD") +
                       " is not a .SND file: the remote sender takes only .SND files, so the "
                       "order was not sent\n");
    EXPECT_EQ(read("REMOTE/awapi.log"), "");
    // The refused .ORD file does not remain in OUT.
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT/OMCAORD.ORD")));
    EXPECT_EQ(states(), "101:10 102:00 103:00\n");

    // A sender that reports a failure has not taken the order either.
    sql("EDI-FILE.TPS", "UPDATE EDI_FILE SET EXTN = 'SND'");
    // A sender that exits with code 3 instead of taking the order.
    write("REMOTE/awapi.exe", "#!/bin/sh\nexit 3\n");
    out.clear();
    EXPECT_EQ(run("send-orders 101", &out), 2);
    EXPECT_EQ(out, "skipped 101 awapi.exe ended with code 3: the order was not handed over\n");
    // The order file is gone, but the order is not marked as transmitted.
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT/OMCAORD.SND")));
    EXPECT_EQ(states(), "101:10 102:00 103:00\n");
}

// 8 stations at once, 3 rounds: each sends a STIHL order into STI/stihl.sti and an
// industry order through OUT/OMCAORD.SND; half start from another folder.
TEST_F(SendOrdersTest, EightStationsSendingAtOnceLoseNoOrder) {
    // STI is the order folder of supplier 2, which uses the 40-byte format and needs its own
    // dealer file there.
    std::filesystem::create_directories(dir.file("STI"));
    std::filesystem::create_directories(dir.file("ELSEWHERE"));
    write("STI/dealerfl.dbf", "D00042W1" + std::string(230, ' '));
    sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME) VALUES (2, 'STIHL')");
    sql("EDI-FILE.TPS", "INSERT INTO EDI_FILE (ID, PATH, NAME, DOT, EXTN, ORDERFORMAT) VALUES "
                        "('2', '" +
                            dir.file("STI") + "', 'X', '.', 'SND', 'STIHL')");
    // The recursive CTE adds 48 orders with IDs 10 to 57. For i below 24 the number is 201 + i
    // with supplier '2' (201 to 224); otherwise it is 277 + i with supplier '1', so i = 24 gives
    // 301 and i = 47 gives 324.
    sql("ORH-FILE.TPS", "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 47) INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, "
                        "DELIVERYMETHOD) SELECT 10 + i, (CASE WHEN i < 24 THEN 201 + i ELSE "
                        "277 + i END) * 100, 'ORDER', CASE WHEN i < 24 THEN '2' ELSE '1' END, "
                        "'ROAD' FROM n");
    // Each order gets one parts line whose code is "P" followed by its number, matching the
    // numbering of the CTE above.
    for (int i = 0; i < 48; ++i) {
        const int docno = i < 24 ? 201 + i : 277 + i;
        sql("ORL-FILE.TPS", "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, QTY) VALUES (" +
                                std::to_string(10 + i) + ", " + std::to_string(docno * 100) +
                                ", 1, 'P" + std::to_string(docno) + "', 1)");
    }
    // "here" runs the command from the test folder; "elsewhere" runs it from another folder and
    // names DATA with --data.
    const std::string here = "cd '" + dir.path().string() + "' && " + cli;
    const std::string elsewhere =
        "cd '" + dir.file("ELSEWHERE") + "' && " + cli + " --data '" + dir.file("DATA") + "'";
    for (int round = 0; round < 3; ++round) {
        std::string stations;
        for (int p = 0; p < 8; ++p) {
            // Run n (0 to 23) sends 201 + n and then, only if that succeeded, 301 + n. Its
            // combined exit status is written to rc<n>, so a failure in either send shows up
            // there.
            const int n = round * 8 + p;
            stations += "( (" + (p % 2 ? elsewhere : here) + " send-orders " +
                        std::to_string(201 + n) + " --finalise && " + here + " send-orders " +
                        std::to_string(301 + n) + " --finalise) >/dev/null 2>&1; echo $? > '" +
                        dir.file("rc" + std::to_string(n)) + "' ) & ";
        }
        // All eight subshells of a round run in the background and "wait" waits for every one of
        // them before the next round.
        ASSERT_EQ(testsupport::runCommand(stations + "wait"), 0);
    }
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ(read("rc" + std::to_string(n)), "0\n") << "station run " << n;

    std::multiset<std::string> stihl, industry, expectedStihl, expectedIndustry;
    for (int n = 0; n < 24; ++n) {
        expectedStihl.insert(std::to_string(201 + n));
        expectedIndustry.insert(std::to_string(301 + n));
    }
    const std::string sti = read("STI/stihl.sti");
    // A size that is not a whole number of 40-byte records would mean records from different
    // stations were interleaved.
    ASSERT_EQ(sti.size() % 40, 0u);
    for (std::size_t at = 0; at < sti.size(); at += 40)
        if (sti.compare(at, 3, "OH0") == 0)
            stihl.insert(std::to_string(std::stoi(sti.substr(at + 19, 6))));
    const std::string sent = read("REMOTE/sent.dat");
    ASSERT_EQ(sent.size() % 128, 0u);
    for (std::size_t at = 0; at < sent.size(); at += 128)
        if (sent.compare(at + 38, 2, "OH") == 0) industry.insert(sent.substr(at + 50, 3));
    // Each order adds exactly 3 records in the 40-byte format and 2 records in the industry
    // format, so any extra record is a duplicate.
    EXPECT_EQ(sti.size(), 24u * 3 * 40);
    EXPECT_EQ(sent.size(), 24u * 2 * 128);
    EXPECT_EQ(stihl, expectedStihl);
    EXPECT_EQ(industry, expectedIndustry);
    // DOCNO >= 20100 leaves out the three fixture orders 101 to 103, so all 48 orders must be both
    // finalised and transmitted.
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT count(*) FROM ORH_FILE WHERE STATUS = 1 AND "
                                         "TRANSMITTED = 1 AND DOCNO >= 20100"),
              "48\n");
    // No station left content in the industry order file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT/OMCAORD.SND")));
}

} // namespace
