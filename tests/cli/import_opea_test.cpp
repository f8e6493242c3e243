/*
 * Tests import-opea, which merges supplier deliveries of .DAT part records, with matching .TXT
 * note files, into a price file. Deliveries come as a zip, self-extracting zip or LHA programs, a
 * folder, or a single .DAT file. SetUp creates SUPPLIER.TPS holding P-100 and P-200 and makes two
 * folders: archives are built in stage with the zip and lha tools and written into deliv, where
 * the imports read them. The command prints one line, "files F read R added A replaced P skipped
 * S". Tests then check the merged rows, pricedex.ini, and which files the unpacking left behind.
 */
#include "command_test.h"
#include "support/opea_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::crlfLines;
using testsupport::opeaNote;
using testsupport::opeaRecord;
using testsupport::runCommand;

namespace {

namespace fs = std::filesystem;

class ImportOpeaCommandTest : public testsupport::CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(runCommand(cli + " create '" + priceFile + "'"), 0);
        // Both parts carry a cost, bin, on-hand quantity and second sell that a delivery has no
        // field for. P-200 also has a note that no delivery replaces.
        ASSERT_EQ(runCommand("sqlite3 '" + priceFile +
                             "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, SELL2, COST, BIN, "
                             "ON_HAND, NOTES) VALUES "
                             "('P-100', 'Old carb', 9, 7, 80, 'A31', 4, 'old note'), "
                             "('P-200', 'Old chain', 1, 0, 5, 'B2', 0, 'keep me')\""),
                  0);
        fs::create_directories(dir.file("deliv"));
        fs::create_directories(dir.file("stage"));
    }
    // Runs `command` in the staging folder.
    int inStage(const std::string& command) {
        // Only the exit status is used; the tools' output is discarded.
        return runCommand("cd '" + dir.file("stage") + "' && (" + command + ") >/dev/null 2>&1");
    }
};

TEST_F(ImportOpeaCommandTest, ZippedDeliveryOfTwoDataFilesEachWithItsNotes) {
    std::vector<std::string> manyNotes;
    for (int line = 1; line <= 80; ++line)
        manyNotes.push_back(opeaNote("N-1", "line " + std::to_string(line)));
    // Prepending puts P-100's two notes ahead of N-1's 80. "first   " carries trailing spaces,
    // which appear trimmed in the NOTES check below.
    manyNotes.insert(manyNotes.begin(), opeaNote("P-100", "second"));
    manyNotes.insert(manyNotes.begin(), opeaNote("P-100", "first   "));
    // Prices without a decimal point are read in hundredths: "0001250" becomes 12.5, "200" becomes
    // 2.0, and N-2's "2" below becomes 0.02. Values with a point, such as "12.50" and "1.5", are
    // taken as written. The record with an empty code is the one skipped.
    write("stage/DELIVR01.DAT", crlfLines({opeaRecord("P-100", "New carb", "0001250", "12.50"),
                                           opeaRecord("", "No code", "1", "1"),
                                           opeaRecord("N-1", "Chain", "99", "150", "B", "N 2")}));
    write("stage/DELIVR01.TXT", crlfLines(manyNotes));
    // Lower-case names are found by the upper-case masks.
    write("stage/delivr02.dat", crlfLines({opeaRecord("P-200", "New chain", "200", "300"),
                                           opeaRecord("N-2", "Bar", "1.5", "2")}));
    write("stage/delivr02.txt", crlfLines({opeaNote("N-2", "from the second file")}));
    // OTHER.DAT is zipped too but does not match the delivery's mask, so X-1 never arrives and
    // files stays at 2.
    write("stage/OTHER.DAT", crlfLines({opeaRecord("X-1", "Not this delivery", "1", "1")}));
    ASSERT_EQ(inStage("zip ../deliv/DELIVR.ZIP DELIVR01.DAT DELIVR01.TXT delivr02.dat "
                      "delivr02.txt OTHER.DAT"),
              0);
    std::string out;
    ASSERT_EQ(run("import-opea deliv/DELIVR.ZIP --into SUPPLIER.TPS", &out), 0);
    // Five records come from the two files: N-1 and N-2 are added, P-100 and P-200 replaced, and
    // the codeless one skipped.
    EXPECT_EQ(out, "files 2 read 5 added 2 replaced 2 skipped 1\n");
    // An existing part takes the delivery's prices, codes and description and keeps
    // its cost, bin, on-hand quantity and other sells; its notes only when it has some.
    EXPECT_EQ(query("SELECT CODE, DESC, LIST, SELL, SELL2, COST, BIN, ON_HAND, DISC_CODE, "
                    "TAX_CODE, SUPER, STATUS, MIN_ORDER, CLASS_CODE, SPARE, NOTES FROM CAT_FILE "
                    "WHERE CODE IN ('P-100', 'P-200', 'N-2') ORDER BY CODE"),
              "N-2|Bar|1.5|0.02|0.0|0.0||0|A|1||N|2|ENG|SP1|from the second file\n"
              "P-100|New carb|12.5|12.5|7.0|80.0|A31|4|A|1||N|2|ENG|SP1|first\nsecond\n"
              "P-200|New chain|2.0|3.0|0.0|5.0|B2|0|A|1||N|2|ENG|SP1|keep me\n");
    // 80 note lines keep the first 71.
    EXPECT_EQ(query("SELECT SUPER, length(NOTES) - length(replace(NOTES, char(10), '')), "
                    "substr(NOTES, -7) FROM CAT_FILE WHERE CODE = 'N-1'"),
              "N 2|70|line 71\n");
    EXPECT_EQ(query("SELECT count(*) FROM CAT_FILE WHERE CODE = 'X-1'"), "0\n");
    std::string ini;
    runCommand("cat '" + dir.file("pricedex.ini") + "'", &ini);
    // The import stamps the target under [LastImported] in the ini.
    EXPECT_NE(ini.find("[LastImported]\nSUPPLIER.TPS = "), std::string::npos) << ini;
}

TEST_F(ImportOpeaCommandTest, SelfExtractorsOfZipAndLhaKindsAndOneThatCannotBeRead) {
    write("stage/SFXZIP.DAT", crlfLines({opeaRecord("S-1", "From zip", "1", "2")}));
    write("stage/LHAPART.DAT", crlfLines({opeaRecord("L-1", "From lha", "3", "4")}));
    // zip -A adjusts the offsets after the extractor stub is prepended, so the result reads as
    // both a program and a zip.
    ASSERT_EQ(inStage("zip sfx.zip SFXZIP.DAT && cat /usr/bin/unzipsfx sfx.zip > "
                      "../deliv/SFXZIP.EXE && zip -A ../deliv/SFXZIP.EXE"),
              0);
    // A self-extracting LHA archive: a program stub, then the archive lha made.
    ASSERT_EQ(inStage("lha a part.lzh LHAPART.DAT && { printf 'MZ'; head -c 2046 /dev/zero; "
                      "cat part.lzh; } > ../deliv/LHAPART.EXE"),
              0);
    // An .EXE that is neither kind of self-extractor: it produces the error message below while
    // the other two deliveries in the folder still import and the exit status stays 0.
    write("deliv/UNKNOWN.EXE", "MZ" + std::string(3000, '\x90'));
    std::string out;
    ASSERT_EQ(run("import-opea deliv --into SUPPLIER.TPS 2>&1", &out), 0);
    EXPECT_NE(out.find("Critical Error Message: The archive deliv/UNKNOWN.EXE cannot be "
                       "unpacked on this system"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("files 2 read 2 added 2 replaced 0 skipped 0"), std::string::npos) << out;
    EXPECT_EQ(query("SELECT CODE, DESC FROM CAT_FILE WHERE CODE IN ('L-1', 'S-1') ORDER BY CODE"),
              "L-1|From lha\nS-1|From zip\n");
}

TEST_F(ImportOpeaCommandTest, UnsafeEntriesAreRefusedAndNothingLandsOutside) {
    fs::create_directories(dir.file("stage/sub"));
    write("stage/GOODEVIL.DAT", crlfLines({opeaRecord("E-1", "Escaped", "1", "1")}));
    write("stage/sub/GOOD01.DAT", crlfLines({opeaRecord("G-1", "Good", "1", "1")}));
    // zip -y stores the symlink as a link instead of the passwd file's contents. The "../" entry
    // points outside the unpack folder.
    ASSERT_EQ(inStage("cd sub && ln -s /etc/passwd GOODLINK.DAT && "
                      "zip -y ../../deliv/GOOD.ZIP ../GOODEVIL.DAT GOOD01.DAT GOODLINK.DAT"),
              0);
    std::string out;
    ASSERT_EQ(run("import-opea deliv/GOOD.ZIP --into SUPPLIER.TPS 2>&1", &out), 0);
    // Each refused entry is reported with its archive's name and a reason, and the remaining file,
    // GOOD01.DAT, is still imported.
    EXPECT_NE(out.find("refused GOOD.ZIP: ../GOODEVIL.DAT: path leaves the folder"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("refused GOOD.ZIP: GOODLINK.DAT: a link"), std::string::npos) << out;
    EXPECT_NE(out.find("files 1 read 1 added 1"), std::string::npos) << out;
    // Neither refused entry was written anywhere: not one folder up, and not in deliv.
    EXPECT_FALSE(fs::exists(dir.file("GOODEVIL.DAT")));
    EXPECT_FALSE(fs::exists(dir.file("deliv/GOODLINK.DAT")));
    EXPECT_EQ(query("SELECT CODE FROM CAT_FILE WHERE CODE LIKE '%-1' ORDER BY CODE"), "G-1\n");
}

TEST_F(ImportOpeaCommandTest, ADataFileChosenDirectlyWithSpacesRemoved) {
    // --remove-spaces turns " A B-1" into AB-1 and "C D-2" into CD-2. The note keyed "AB -1" then
    // joins that part, and P-100 matches the existing row and is replaced.
    write("deliv/PARTS.DAT", crlfLines({opeaRecord(" A B-1", "Spaced", "5", "6", "A", "C D-2"),
                                        opeaRecord("P-100", "Also", "5", "6")}));
    write("deliv/PARTS.TXT", crlfLines({opeaNote("AB -1", "joined")}));
    std::string out;
    // Named from its own folder.
    ASSERT_EQ(runCommand("cd '" + dir.file("deliv") + "' && " + cli + " --data '" +
                             dir.path().string() +
                             "' import-opea PARTS.DAT --into ../SUPPLIER.TPS --remove-spaces",
                         &out),
              0);
    EXPECT_EQ(out, "files 1 read 2 added 1 replaced 1 skipped 0\n");
    EXPECT_EQ(query("SELECT CODE, SUPER, NOTES FROM CAT_FILE WHERE CODE = 'AB-1'"),
              "AB-1|CD-2|joined\n");
}

// A delivery in a folder that cannot be written (a read-only disc or share) is unpacked
// in the user's work folder, as from removable media, and that folder goes afterwards.
// Permission bits do not stop the superuser: then the import runs as another user.
TEST_F(ImportOpeaCommandTest, ZippedDeliveriesInAReadOnlyFolderAreUnpackedInTheWorkFolder) {
    write("stage/RONLY01.DAT", crlfLines({opeaRecord("R-1", "From zip", "1", "2")}));
    write("stage/RONLY01.TXT", crlfLines({opeaNote("R-1", "zipped note")}));
    write("stage/SFXRO.DAT", crlfLines({opeaRecord("S-1", "From sfx", "3", "4")}));
    ASSERT_EQ(inStage("zip ../deliv/RONLY.ZIP RONLY01.DAT RONLY01.TXT && zip sfx.zip SFXRO.DAT "
                      "&& cat /usr/bin/unzipsfx sfx.zip > ../deliv/SFXRO.EXE && "
                      "zip -A ../deliv/SFXRO.EXE"),
              0);
    std::string asUser;
    // As root, the whole tree is handed to another user, who then runs the import. The test is
    // skipped if that user cannot run the program.
    if (::geteuid() == 0) {
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (runCommand("chown -R 65534:65534 '" + dir.path().string() + "' && " + asUser +
                       "test -x " + cli) != 0)
            GTEST_SKIP() << "no other user to run the import as";
    }
    // Makes deliv unwritable, so the archives cannot be unpacked beside themselves.
    ASSERT_EQ(runCommand("chmod 555 '" + dir.file("deliv") + "'"), 0);
    // The work folder lies under the XDG_CACHE_HOME set for each run, and it must be gone after
    // each import.
    const std::string work = dir.file("cache/pricedex/~temp");
    const auto import = [&](const std::string& archive, std::string& out) {
        return runCommand("cd '" + dir.path().string() + "' && XDG_CACHE_HOME='" +
                              dir.file("cache") + "' " + asUser + cli + " import-opea " + archive +
                              " --into SUPPLIER.TPS 2>&1",
                          &out);
    };
    std::string out;
    EXPECT_EQ(import("deliv/RONLY.ZIP", out), 0) << out;
    EXPECT_EQ(out, "files 1 read 1 added 1 replaced 0 skipped 0\n");
    EXPECT_FALSE(fs::exists(work));
    out.clear();
    EXPECT_EQ(import("deliv/SFXRO.EXE", out), 0) << out;
    EXPECT_EQ(out, "files 1 read 1 added 1 replaced 0 skipped 0\n");
    EXPECT_FALSE(fs::exists(work));
    runCommand("chmod 755 '" + dir.file("deliv") + "'");
    EXPECT_EQ(query("SELECT CODE, DESC, NOTES FROM CAT_FILE WHERE CODE IN ('R-1', 'S-1') "
                    "ORDER BY CODE"),
              "R-1|From zip|zipped note\nS-1|From sfx|\n");
    std::string left;
    runCommand("ls '" + dir.file("deliv") + "'", &left);
    // Only the two archives remain, showing nothing was unpacked into deliv.
    EXPECT_EQ(left, "RONLY.ZIP\nSFXRO.EXE\n");
}

TEST_F(ImportOpeaCommandTest, BadInputChangesNothing) {
    write("stage/DELIV.DAT", crlfLines({opeaRecord("Z-1", "Zed", "1", "1")}));
    ASSERT_EQ(inStage("zip ../deliv/DELIV.ZIP DELIV.DAT"), 0);
    const std::string before = query("SELECT * FROM CAT_FILE ORDER BY CODE");
    // A price file that is not there: nothing unpacked, nothing created.
    EXPECT_EQ(run("import-opea deliv/DELIV.ZIP --into MISSING.TPS"), 2);
    EXPECT_FALSE(fs::exists(dir.file("MISSING.TPS")));
    // The price file is checked before unpacking, so DELIV.DAT never appears beside its zip.
    EXPECT_FALSE(fs::exists(dir.file("deliv/DELIV.DAT")));
    EXPECT_EQ(run("import-opea deliv/NOWHERE.ZIP --into SUPPLIER.TPS"), 2);
    write("deliv/BROKEN.ZIP", "PK\x03\x04 this is no archive");
    std::string out;
    EXPECT_EQ(run("import-opea deliv/BROKEN.ZIP --into SUPPLIER.TPS 2>&1", &out), 2);
    // A file that starts like a zip but is not one exits 2 and prints the unzip error.
    EXPECT_NE(out.find("DynaZIP Message: Error while unzipping files!"), std::string::npos) << out;
    // No data file the mask takes.
    write("deliv/README.TXT", "nothing to import\r\n");
    // A text file is not a data file that the mask takes, so the import is refused with 1, as is
    // the import without --into below.
    EXPECT_EQ(run("import-opea deliv/README.TXT --into SUPPLIER.TPS"), 1);
    EXPECT_EQ(run("import-opea deliv/DELIV.ZIP"), 1);
    EXPECT_EQ(query("SELECT * FROM CAT_FILE ORDER BY CODE"), before);
}

} // namespace
