/*
 * Checks how a supplier delivery reaches the import. This covers file masks, the mask a chosen
 * file implies, and the work folder a delivery goes through from removable media or an unwritable
 * folder. It also covers nested archives unpacked with a size cut-off and a report on damage, and
 * the record count estimated from a data file's first lines. The delivery tests run a Delivery
 * through checkSource, prepareWorkFolder, copyFiles, unpack and removeWorkFolder in that order,
 * with an empty result from each step meaning it went through. Archives are built by running zip
 * in a shell, and XDG_CACHE_HOME points at a temporary folder so the work folder lands there.
 */
#include "import/deliveries/archive_unpack.h"
#include "import/deliveries/delivery_source.h"
#include "import/deliveries/file_masks.h"
#include "import/deliveries/opea_delivery.h"
#include "support/opea_files.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using import::Delivery;
using import::DeliveryMode;
// Short names for the two media kinds a Delivery is made with.
constexpr auto Fixed = import::MediaKind::Fixed;
constexpr auto Removable = import::MediaKind::Removable;
using testsupport::runCommand;

// Sets an environment variable for a test, and puts back what it was.
class EnvironmentValue {
public:
    // The earlier value is read before setenv overwrites it, so the destructor can put it back.
    EnvironmentValue(const char* name, const std::string& value) : m_name(name) {
        const char* earlier = std::getenv(name);
        if (earlier) m_earlier = earlier;
        setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again rather than left holding a value.
    ~EnvironmentValue() {
        if (m_earlier)
            setenv(m_name, m_earlier->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // Copying is barred so each saved value is restored only once.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    // Empty when the variable was unset, which tells that case apart from one set to an empty
    // string.
    std::optional<std::string> m_earlier;
};

// Writes the text byte for byte, replacing any earlier file.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DeliveryFiles, MasksMatchWithoutRegardToCase) {
    // Matching ignores case; * stands for any run of characters and ? for exactly one, and the
    // pattern is anchored at the start, so XDELIVR.DAT misses DELIVR*.*.
    EXPECT_TRUE(import::matchesMask("delivr02.dat", "DELIVR*.*"));
    EXPECT_TRUE(import::matchesMask("Dosproc1.BAT", "DOSPROC*.*"));
    EXPECT_TRUE(import::matchesMask("README", "*.*"));
    EXPECT_TRUE(import::matchesMask("A1.DAT", "A?.DAT"));
    EXPECT_FALSE(import::matchesMask("A12.DAT", "A?.DAT"));
    EXPECT_FALSE(import::matchesMask("PRICES.TXT", "*.DAT"));
    EXPECT_FALSE(import::matchesMask("XDELIVR.DAT", "DELIVR*.*"));
}

TEST(DeliveryFiles, TheImportMaskFollowsTheChosenFile) {
    testsupport::TempDir dir;
    // For OPEA a ZIP, EXE or BRP container gives the first six characters of its name and *.*, so
    // STIHL2024 gives STIHL2 and the short ab stays whole; Electrolux keeps the whole name, a
    // plain data file is its own mask and a folder takes *.*.
    EXPECT_EQ(Delivery(dir.file("STIHL2024.ZIP"), DeliveryMode::Opea, Fixed).mask(), "STIHL2*.*");
    EXPECT_EQ(Delivery(dir.file("STIHL2024.exe"), DeliveryMode::Opea, Fixed).mask(), "STIHL2*.*");
    EXPECT_EQ(Delivery(dir.file("ab.brp"), DeliveryMode::Opea, Fixed).mask(), "ab*.*");
    EXPECT_EQ(Delivery(dir.file("STIHL2024.ARC"), DeliveryMode::Electrolux, Fixed).mask(),
              "STIHL2024*.*");
    EXPECT_EQ(Delivery(dir.file("PARTS.DAT"), DeliveryMode::Opea, Fixed).mask(), "PARTS.DAT");
    EXPECT_EQ(Delivery(dir.path().string(), DeliveryMode::Opea, Fixed).mask(), "*.*");
}

// A removable medium: its files but the installer are copied to the user's work
// folder (emptied first, write-protected leftovers too), a container is unpacked and
// its self-extractor read, and the folder goes when the import is done.
TEST(DeliveryFiles, RemovableMediaGoThroughTheUsersWorkFolder) {
    testsupport::TempDir dir;
    ASSERT_EQ(setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1), 0);
    const fs::path work = dir.path() / "cache" / "pricedex" / "~temp";
    fs::create_directories(work);
    write(work / "STALE.DAT", "old");
    // A read-only leftover shows that emptying the work folder removes write-protected files too.
    fs::permissions(work / "STALE.DAT", fs::perms::owner_read);
    const fs::path medium = dir.path() / "medium";
    const fs::path stage = dir.path() / "stage";
    fs::create_directories(medium);
    fs::create_directories(stage);
    write(medium / "OPEA.EXE", "installer");
    write(stage / "PRICES.DAT",
          testsupport::crlfLines({testsupport::opeaRecord("B-1", "Boxed", "1", "1")}));
    // PRICES.DAT is zipped, joined to unzipsfx to make the self-extracting PRICES.EXE, its offsets
    // adjusted by zip -A, and that zipped again into PRICES.BRP on the medium, giving two layers
    // to unpack.
    ASSERT_EQ(runCommand("cd '" + stage.string() +
                         "' && (zip -q inner.zip PRICES.DAT && cat /usr/bin/unzipsfx inner.zip > "
                         "PRICES.EXE && zip -qA PRICES.EXE && zip -q '" +
                         (medium / "PRICES.BRP").string() + "' PRICES.EXE) >/dev/null 2>&1"),
              0);

    Delivery delivery((medium / "PRICES.BRP").string(), DeliveryMode::Opea, Removable);
    // An empty result means the medium holds files to import.
    EXPECT_FALSE(delivery.checkSource());
    ASSERT_FALSE(delivery.prepareWorkFolder());
    EXPECT_EQ(fs::path(delivery.workFolder()), work);
    EXPECT_FALSE(fs::exists(work / "STALE.DAT"));
    std::vector<std::string> statuses;
    // One status line is given per copied file, naming it and the folder it came from.
    ASSERT_FALSE(delivery.copyFiles([&](const std::string& text) { statuses.push_back(text); }));
    EXPECT_EQ(statuses, std::vector<std::string>{"Copying PRICES.BRP From " + medium.string()});
    EXPECT_FALSE(fs::exists(work / "OPEA.EXE"));
    std::vector<import::DeliveryMessage> warnings;
    std::vector<std::string> refused;
    // After both layers are opened, PRICES.DAT is the one data file the mask finds in the work
    // folder.
    ASSERT_FALSE(delivery.unpack([](const std::string&) {}, warnings, refused));
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(
        import::deliveryDataFiles(delivery.workFolder(), delivery.mask(), import::opeaLayout()),
        std::vector<std::string>{(work / "PRICES.DAT").string()});
    delivery.removeWorkFolder();
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::exists(medium / "PRICES.BRP"));

    fs::create_directories(dir.path() / "empty");
    // An empty folder is refused at the source check with a FILE ERROR naming the folder.
    const auto none = Delivery(dir.file("empty"), DeliveryMode::Opea, Removable).checkSource();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->title, "FILE ERROR");
    EXPECT_EQ(none->text, "No Files Found at " + dir.file("empty"));
}

// A folder on a fixed disk that cannot be written (a read-only share) is copied to the
// user's work folder as removable media are, and nothing is unpacked beside the archive.
TEST(DeliveryFiles, AFolderThatCannotBeWrittenGoesThroughTheUsersWorkFolder) {
    testsupport::TempDir dir;
    ASSERT_EQ(setenv("XDG_CACHE_HOME", dir.file("cache").c_str(), 1), 0);
    const fs::path share = dir.path() / "share";
    fs::create_directories(share);
    write(dir.path() / "PRICES.DAT",
          testsupport::crlfLines({testsupport::opeaRecord("R-1", "Read only", "1", "1")}));
    ASSERT_EQ(runCommand("cd '" + dir.path().string() + "' && zip -q share/PRICES.ZIP PRICES.DAT"),
              0);
    std::vector<std::string> asked;
    // The callback is asked whether the folder may be written; answering false sends the delivery
    // through the work folder.
    Delivery delivery((share / "PRICES.ZIP").string(), DeliveryMode::Opea, Fixed,
                      [&](const std::string& folder) {
                          asked.push_back(folder);
                          return false;
                      });
    ASSERT_FALSE(delivery.prepareWorkFolder());
    EXPECT_EQ(asked, std::vector<std::string>{share.string()});
    EXPECT_TRUE(delivery.copied());
    const fs::path work = dir.path() / "cache" / "pricedex" / "~temp";
    EXPECT_EQ(fs::path(delivery.workFolder()), work);
    ASSERT_FALSE(delivery.copyFiles([](const std::string&) {}));
    std::vector<import::DeliveryMessage> warnings;
    std::vector<std::string> refused;
    ASSERT_FALSE(delivery.unpack([](const std::string&) {}, warnings, refused));
    EXPECT_EQ(
        import::deliveryDataFiles(delivery.workFolder(), delivery.mask(), import::opeaLayout()),
        std::vector<std::string>{(work / "PRICES.DAT").string()});
    // The archive is unpacked only inside the work folder, so the share gains no PRICES.DAT.
    EXPECT_FALSE(fs::exists(share / "PRICES.DAT"));
    delivery.removeWorkFolder();
    EXPECT_FALSE(fs::exists(work));

    // A folder that can be written is its own work folder.
    Delivery inPlace((share / "PRICES.ZIP").string(), DeliveryMode::Opea, Fixed);
    ASSERT_FALSE(inPlace.prepareWorkFolder());
    EXPECT_FALSE(inPlace.copied());
    EXPECT_EQ(inPlace.workFolder(), share.string());
}

// Two imports through work folders at the same time: the second takes the other
// folder rather than emptying the first one's, and a third is told none is free.
TEST(DeliveryFiles, ImportsAtTheSameTimeTakeWorkFoldersOfTheirOwn) {
    testsupport::TempDir dir;
    // Both variables are restored when the test ends; TMPDIR points here so the second work folder
    // also lands in the temporary folder.
    const EnvironmentValue cache("XDG_CACHE_HOME", dir.file("cache"));
    const EnvironmentValue tmp("TMPDIR", dir.path().string());
    const auto readOnly = [](const std::string&) { return false; };
    // The source file is never made, and every prepareWorkFolder call below still runs without it.
    const std::string source = dir.file("PRICES.ZIP");
    const fs::path cacheWork = dir.path() / "cache" / "pricedex" / "~temp";
    {
        Delivery first(source, DeliveryMode::Opea, Fixed, readOnly);
        ASSERT_FALSE(first.prepareWorkFolder());
        EXPECT_EQ(fs::path(first.workFolder()), cacheWork);
        // A file in the first work folder shows whether the second delivery empties it.
        write(cacheWork / "FIRST.DAT", "the first import's");
        Delivery second(source, DeliveryMode::Opea, Fixed, readOnly);
        ASSERT_FALSE(second.prepareWorkFolder());
        // The second takes a folder named ~Imprt two levels below the folder set as TMPDIR.
        EXPECT_EQ(fs::path(second.workFolder()).filename(), "~Imprt");
        EXPECT_EQ(fs::path(second.workFolder()).parent_path().parent_path(), dir.path());
        EXPECT_TRUE(fs::exists(cacheWork / "FIRST.DAT"));
        // With both folders held, a third delivery gets a message instead of a folder.
        const auto third =
            Delivery(source, DeliveryMode::Opea, Fixed, readOnly).prepareWorkFolder();
        ASSERT_TRUE(third);
        EXPECT_EQ(third->text, "Unable to create OPEA directory");
        EXPECT_EQ(third->detail, "the work folders are in use by other imports");
    }
    // Once the first is done with it, the folder is free again.
    Delivery later(source, DeliveryMode::Opea, Fixed, readOnly);
    EXPECT_FALSE(later.prepareWorkFolder());
    EXPECT_EQ(fs::path(later.workFolder()), cacheWork);
    // The first import's leftover file is gone once the later delivery holds the folder.
    EXPECT_FALSE(fs::exists(cacheWork / "FIRST.DAT"));
}

TEST(DeliveryFiles, AWritableFolderIsOneAProbeFileCanBeMadeIn) {
    testsupport::TempDir dir;
    EXPECT_TRUE(import::canWriteIn(dir.path().string()));
    EXPECT_TRUE(fs::is_empty(dir.path())); // the probe is gone
    EXPECT_FALSE(import::canWriteIn(dir.file("missing")));
    write(dir.path() / "FILE", "a file, not a folder");
    // A path that is missing or names a plain file is not a writable folder.
    EXPECT_FALSE(import::canWriteIn(dir.file("FILE")));
    fs::create_directories(dir.path() / "locked");
    fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes whatever the permission bits say, and the check says so.
    EXPECT_EQ(import::canWriteIn(dir.file("locked")), ::geteuid() == 0);
    // Write permission is given back so the temporary folder can be removed.
    fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

TEST(DeliveryFiles, AnArchiveThatGrowsFarBeyondItsSizeIsCutOff) {
    testsupport::TempDir dir;
    // A million zero bytes compress to a small entry, so BIG.DAT unpacks far beyond its size in
    // the archive while A.DAT stays small.
    ASSERT_EQ(runCommand("cd '" + dir.path().string() +
                         "' && head -c 1000000 /dev/zero > BIG.DAT && echo small > A.DAT && "
                         "zip -q bomb.zip A.DAT BIG.DAT && rm BIG.DAT A.DAT"),
              0);
    fs::create_directories(dir.path() / "out");
    // With 100000 passed as the limit, BIG.DAT is refused and never written while A.DAT is still
    // unpacked and listed.
    const auto unpacked = import::unpackArchive(dir.file("bomb.zip"), dir.file("out"), 100000);
    EXPECT_TRUE(unpacked.status);
    EXPECT_EQ(unpacked.files, std::vector<std::string>{dir.file("out/A.DAT")});
    ASSERT_EQ(unpacked.refused.size(), 1u);
    EXPECT_EQ(unpacked.refused[0].rfind("BIG.DAT: unpacks far beyond", 0), 0u);
    EXPECT_FALSE(fs::exists(dir.file("out/BIG.DAT")));
}

// A zip the fuzzer damaged so that the archive reader stops without a word.
TEST(DeliveryFiles, ADamagedArchiveIsReportedNotThrown) {
    testsupport::TempDir dir;
    fs::create_directories(dir.path() / "out");
    // The archive is read from the source tree, found through the PRICEDEX_SOURCE_DIR macro.
    const auto unpacked = import::unpackArchive(std::string(PRICEDEX_SOURCE_DIR) +
                                                    "/tests/import/data/damaged-delivery.zip",
                                                dir.file("out"), 100000);
    // The damage comes back as a kInvalidDataFile status whose text mentions it.
    EXPECT_EQ(unpacked.status.code, store::kInvalidDataFile);
    EXPECT_NE(unpacked.status.text.find("damaged"), std::string::npos);
}

TEST(DeliveryFiles, RecordsAreEstimatedFromTheFirstTen) {
    testsupport::TempDir dir;
    std::string lines;
    for (int i = 0; i < 10; ++i)
        lines += std::string(98, 'x') + "\r\n";
    for (int i = 0; i < 90; ++i)
        lines += std::string(48, 'y') + "\r\n";
    write(dir.path() / "A.DAT", lines);
    // 10 records of 100 bytes set the mean: 5,500 bytes hold 55 of them.
    EXPECT_EQ(import::estimateRecords(dir.file("A.DAT")), 55);
    write(dir.path() / "EMPTY.DAT", "");
    // An empty file still gives an estimate of 1.
    EXPECT_EQ(import::estimateRecords(dir.file("EMPTY.DAT")), 1);
}

} // namespace
