/*
 * Checks where dosEndOfFile says the text of a file ends. A run of Ctrl-Z (0x1A) bytes at the very
 * end, even with a CR LF after it, gives the offset where the run starts. A Ctrl-Z with text after
 * it, a file with no Ctrl-Z, an empty file and a missing file give no offset.
 */
#include "import/engine/text_end.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

class DosEndOfFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::optional<std::uint64_t> endOf(const std::string& bytes) {
        // The file is rewritten on each call, so each expectation sees only its own bytes; binary
        // mode keeps every CR LF exactly as written.
        std::ofstream(dir.file("list.txt"), std::ios::binary) << bytes;
        return import::dosEndOfFile(dir.file("list.txt"));
    }
};

TEST_F(DosEndOfFileTest, AClosingCtrlZAndWhatFollowsItAreNoText) {
    EXPECT_EQ(endOf("A-1\r\n\x1A"), 5u);
    EXPECT_EQ(endOf("A-1\x1A"), 3u);
    EXPECT_EQ(endOf("A-1\r\n\x1A\r\n"), 5u);
    // Padding of a whole block and more, as old programs wrote records of 128 bytes.
    EXPECT_EQ(endOf("A-1\r\n" + std::string(5000, '\x1A')), 5u);
    EXPECT_EQ(endOf(std::string(3, '\x1A')), 0u);
}

TEST_F(DosEndOfFileTest, ACtrlZWithTextAfterItOrNoneAtAllEndsNothing) {
    EXPECT_EQ(endOf("A-1\x1A" "B-2\r\n"), std::nullopt);
    EXPECT_EQ(endOf("A-1\r\nB-2\r\n"), std::nullopt);
    EXPECT_EQ(endOf(""), std::nullopt);
    EXPECT_EQ(import::dosEndOfFile(dir.file("missing.txt")), std::nullopt);
}

} // namespace
