#include "command_test.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// A data folder with a supplier that takes industry-format orders in OUT/, three
// open orders for it, and stand-ins for the remote programs that log their calls.
class SendOrdersTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run("init-data --data DATA"), 0);
        const std::string remote = dir.file("REMOTE");
        std::filesystem::create_directories(remote);
        std::filesystem::create_directories(dir.file("OUT"));
        write("REMOTE/awapi.exe", "#!/bin/sh\necho \"$@\" >> '" + remote + "/awapi.log'\n");
        write("REMOTE/AWLOADER.EXE", "#!/bin/sh\necho \"$@\" >> '" + remote + "/loader.log'\n");
        ASSERT_EQ(testsupport::runCommand("chmod +x '" + remote + "/awapi.exe' '" + remote +
                                          "/AWLOADER.EXE'"),
                  0);
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n[MAIN]\nABREMOTE=" +
                                  remote + "\n[Orders]\nRemoteWaitSeconds=0\n");
        write("OUT/SECURE.DAT", "OMC ACC123    SECRET    " + std::string(104, ' '));
        sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME) VALUES (1, 'OMC PARTS')");
        sql("EDI-FILE.TPS", "INSERT INTO EDI_FILE (ID, PATH, NAME, DOT, EXTN, ORDERFORMAT) "
                            "VALUES ('1', '" +
                                dir.file("OUT") + "', 'OMCAORD', '.', 'SND', 'OPEA')");
        for (int docno : {101, 102, 103})
            sql("ORH-FILE.TPS",
                "INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, DELIVERYMETHOD) VALUES (" +
                    std::to_string(docno - 100) + ", " + std::to_string(docno * 100) +
                    ", 'ORDER', '1', 'ROAD')");
        sql("ORL-FILE.TPS", "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, QTY) VALUES "
                            "(1, 10100, 1, 'AB-1', 2), (2, 10200, 1, 'CD-2', 1)");
    }
    void sql(const std::string& file, const std::string& statement) {
        ASSERT_EQ(testsupport::runCommand("sqlite3 '" + dir.file("DATA/" + file) + "' \"" +
                                          statement + "\""),
                  0);
    }
    std::string read(const std::string& name) {
        std::string text;
        testsupport::runCommand("cat '" + dir.file(name) + "' 2>/dev/null", &text);
        return text;
    }
};

TEST_F(SendOrdersTest, TaggedOrdersAreFinalisedSentAndTheLoaderStartsOnce) {
    std::string out;
    EXPECT_EQ(run("send-orders 101 102 103", &out), 1);
    EXPECT_EQ(out, "skipped 101 not finalised\nskipped 102 not finalised\n"
                   "skipped 103 not finalised\n");
    out.clear();
    ASSERT_EQ(run("send-orders 101 102 103 --finalise", &out), 0);
    const std::string file = dir.file("OUT/") + "OMCAORD.SND";
    EXPECT_EQ(out, "sent 101 " + file + "\nsent 102 " + file + "\nsent 103 " + file + "\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(dir.file("OUT/OMCAORD.old")));
    EXPECT_EQ(
        query("DATA/ORH-FILE.TPS", "SELECT group_concat(STATUS || TRANSMITTED) FROM ORH_FILE"),
        "11,11,11\n");
    const std::string awapi = read("REMOTE/awapi.log");
    EXPECT_EQ(awapi.find("/r OMCLink P&A_ORDER A:" + file + "+DATA+128 E:*ORDER\n"), 0u);
    for (int wait = 0; wait < 50 && read("REMOTE/loader.log").empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(read("REMOTE/loader.log"), "/C /E-\n");

    out.clear();
    EXPECT_EQ(run("send-orders 103 999", &out), 1);
    EXPECT_EQ(out, "skipped 103 already transmitted\nskipped 999 no such order\n");
    EXPECT_EQ(run("send-orders 10x"), 1);
}

TEST_F(SendOrdersTest, HazardousGoodsByAirAreSetBackAndStihlOrdersAppend) {
    sql("ORH-FILE.TPS", "UPDATE ORH_FILE SET DELIVERYMETHOD = 'AIR', HAZARDOUS = 1 WHERE ID = 1");
    std::string out;
    EXPECT_EQ(run("send-orders 101 --finalise", &out), 1);
    EXPECT_EQ(out, "skipped 101 hazardous items cannot go by AIR\n");
    EXPECT_EQ(query("DATA/ORH-FILE.TPS", "SELECT STATUS, TRANSMITTED FROM ORH_FILE WHERE ID = 1"),
              "0|0\n");

    sql("EDI-FILE.TPS", "UPDATE EDI_FILE SET ORDERFORMAT = 'STIHL'");
    write("OUT/dealerfl.dbf", "D00042W1" + std::string(230, ' '));
    out.clear();
    ASSERT_EQ(run("send-orders 102 --finalise", &out), 0);
    ASSERT_EQ(run("send-orders 102 --retransmit"), 0);
    const std::string stihl = read("OUT/stihl.sti");
    ASSERT_EQ(stihl.size(), 2u * 3 * 40); // OH0, OH1 and one part, twice
    EXPECT_EQ(stihl.substr(80, 40), "OL0D00042" + std::string(11, '0') + "CD-2W100001    0101 ");
}

} // namespace
