/*
 * Tests sendOrders while another SQLite connection holds a table locked. A send that cannot read
 * the order, line or EDI settings table must come back failed, with a reason naming that table; it
 * must write no order file and never run the remote program. A later send, once the lock is gone,
 * must succeed. The fixture builds one order with one parts line and an EDI supplier whose files
 * land in OUT/. It also puts in place of the remote program a script that logs its arguments, so
 * the log file appearing shows that it ran.
 */
#include "documents/document_types.h"
#include "documents/edi_suppliers.h"
#include "documents/order_sending.h"
#include "frame/startup.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

using namespace documents;

namespace {

// An open order of one parts line for a supplier whose industry-format orders go
// to OUT/, with a stand-in for the remote sender that notes each call.
class OrderSendingTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    core::TableContext context;
    RemoteSettings remote{dir.file("REMOTE/"), false, 0};

    void SetUp() override {
        core::startUp(dir.path().string(), dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {ensureDocumentTypes}});
        // Both folders must exist before files are written into them, since std::ofstream does not
        // create directories.
        std::filesystem::create_directories(dir.file("OUT"));
        std::filesystem::create_directories(dir.file("REMOTE"));
        std::ofstream(dir.file("OUT/SECURE.DAT")) << "OMC ACC123    SECRET\n";
        // The script appends its arguments to awapi.log, so the log exists only if a send ran the
        // program; owner_all makes the script executable.
        std::ofstream(dir.file("REMOTE/awapi.exe"))
            << "#!/bin/sh\necho \"$@\" >> '" << dir.file("REMOTE/awapi.log") << "'\n";
        std::filesystem::permissions(dir.file("REMOTE/awapi.exe"),
                                     std::filesystem::perms::owner_all);
        core::OpenedTable<EdiRecord> edi(context, core::systemTableName("EDI_FILE"), ediLayout());
        // Supplier "1" writes OMCAORD with extension SND into OUT/, which is why the tests look
        // for OUT/OMCAORD.SND.
        edi.record = EdiRecord{"1", dir.file("OUT/"), "OMCAORD", ".", "SND", "OPEA", ""};
        ASSERT_TRUE(edi.add().ok());
        orders.emplace(context, core::systemTableName("ORH_FILE"), orhLayout());
        lines.emplace(context, core::systemTableName("ORL_FILE"), orlLayout());
        orders->record.ID = 1;
        orders->record.DOCNO = runtime::Decimal::fromScaled(101, 0);
        orders->record.DOCTYPE = kOrderType;
        orders->record.SUPPID = "1";
        orders->record.DELIVERYMETHOD = "ROAD";
        ASSERT_TRUE(orders->add().ok());
        lines->record.ID = 1;
        lines->record.DOCNO = orders->record.DOCNO;
        lines->record.TYPE = kPartsLine;
        lines->record.CODE = "AB-1";
        lines->record.QTY = 2;
        ASSERT_TRUE(lines->add().ok());
    }

    // Opened once start-up has named the data folder.
    std::optional<core::OpenedTable<OrhRecord>> orders;
    std::optional<core::OpenedTable<LineRecord>> lines;
};

// Another station holding `file` against readers for longer than a station waits.
class HeldByAnotherStation {
public:
    // Opens a second, separate connection on the same data file. BEGIN EXCLUSIVE stops other
    // connections from reading until COMMIT, and m_held records whether the lock was taken.
    explicit HeldByAnotherStation(const std::string& file) {
        sqlite3_open((core::appPaths().dataPath + file).c_str(), &m_other);
        m_held = sqlite3_exec(m_other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldByAnotherStation() { release(); }
    // Copying is deleted so that exactly one object commits and closes the handle.
    HeldByAnotherStation(const HeldByAnotherStation&) = delete;
    HeldByAnotherStation& operator=(const HeldByAnotherStation&) = delete;
    bool held() const { return m_held; }
    // Clearing m_other makes any later call do nothing, such as the destructor's call after an
    // explicit release.
    void release() {
        if (!m_other) return;
        sqlite3_exec(m_other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_other);
        m_other = nullptr;
    }

private:
    sqlite3* m_other = nullptr;
    bool m_held = false;
};

// The first answer finalises every order it is asked about, which the tests see as STATUS 1.
const SendAnswers kFinalise{[](const OrhRecord&) { return true; }, {}};

TEST_F(OrderSendingTest, ALineTableHeldTooLongByAnotherStationStopsTheSend) {
    HeldByAnotherStation other("ORL-FILE.TPS");
    ASSERT_TRUE(other.held());
    const SendAnswers& finalise = kFinalise;
    const auto outcomes = sendOrders(context, {101}, finalise, remote);
    other.release();

    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].sent);
    EXPECT_TRUE(outcomes[0].failed);
    EXPECT_EQ(outcomes[0].title, "FILE ERROR");
    EXPECT_EQ(outcomes[0].reason.find("Reading Order Lines File\n"), 0u) << outcomes[0].reason;
    EXPECT_NE(outcomes[0].reason.find("locked"), std::string::npos) << outcomes[0].reason;
    // No order file is written and the remote program never runs. Yet the order was finalised
    // before the lines were read, leaving STATUS 1 with TRANSMITTED still 0.
    EXPECT_FALSE(std::filesystem::exists(dir.file("OUT/OMCAORD.SND")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("REMOTE/awapi.log")));
    ASSERT_TRUE(orders->get(orders->key("K_DOCNO")).ok());
    EXPECT_EQ(orders->record.STATUS, 1); // finalised as asked
    EXPECT_EQ(orders->record.TRANSMITTED, 0);

    // Once the table is free the whole order goes.
    const auto again = sendOrders(context, {101}, finalise, remote);
    ASSERT_TRUE(again[0].sent) << again[0].reason;
    ASSERT_TRUE(orders->get(orders->key("K_DOCNO")).ok());
    EXPECT_EQ(orders->record.TRANSMITTED, 1);
}

// An order table or settings table that cannot be read is a failure, not an order that is
// missing or a supplier without settings.
TEST_F(OrderSendingTest, AnOrderTableThatCannotBeReadFailsTheSendRatherThanMissTheOrder) {
    {
        HeldByAnotherStation other("ORH-FILE.TPS");
        ASSERT_TRUE(other.held());
        const auto outcomes = sendOrders(context, {101}, kFinalise, remote);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].sent);
        EXPECT_TRUE(outcomes[0].failed);
        // The reason begins with the heading of the table that failed, then a newline; here that
        // is the order header table.
        EXPECT_EQ(outcomes[0].reason.find("Reading Order File\n"), 0u) << outcomes[0].reason;
    }
    {
        // Open here first, so that the send reads a file it has open.
        core::OpenedTable<EdiRecord> edi(context, core::systemTableName("EDI_FILE"), ediLayout());
        HeldByAnotherStation other("EDI-FILE.TPS");
        ASSERT_TRUE(other.held());
        const auto outcomes = sendOrders(context, {101}, kFinalise, remote);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_TRUE(outcomes[0].failed);
        EXPECT_EQ(outcomes[0].reason.find("Reading EDI Settings File\n"), 0u) << outcomes[0].reason;
    }
    // None of the failed sends reached the remote program, and with every lock released the order
    // sends.
    EXPECT_FALSE(std::filesystem::exists(dir.file("REMOTE/awapi.log")));
    EXPECT_TRUE(sendOrders(context, {101}, kFinalise, remote)[0].sent);
}

} // namespace
