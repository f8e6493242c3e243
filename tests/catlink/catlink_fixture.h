#pragma once

// What the catlink tests share: a data folder with a Honda price file (a filter, a
// superseded part and a hazardous one), its manufacturer row, a supplier and an INI
// file naming the folder; catlink run as PartSmart starts it, from a working folder
// of its own (neither the program's nor the INI's).

#include "../cli/command_test.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

class CatlinkRunTest : public CommandTest {
protected:
    std::string honda = dir.file("DATA/HONDA.TPS");
    std::string work = dir.file("work");

    void SetUp() override {
        ASSERT_EQ(run("init-data --data DATA"), 0);
        ASSERT_EQ(run("create " + honda), 0);
        sql(honda, "INSERT INTO TAX_FILE (CODE, RATE) VALUES ('*', 10)");
        sql(honda, "INSERT INTO MKU_FILE (CODE, RATE, SELL2RATE) VALUES ('*', 0, 10)");
        sql(honda, "INSERT INTO MTX_FILE (LOWVALUE, HIGHVALUE, RATE, SELL2RATE, SELL3RATE) "
                   "VALUES (0, 100000, 2000, 0, 0)");
        sql(honda, "INSERT INTO CAT_FILE (CODE, DESC, LIST, COST, SUPER, SPARE, TAX_CODE, "
                   "MARKUP_CODE) VALUES ('12345-ABC', 'FILTER', 12.3, 4.35, '', '', '*', '*'), "
                   "('OLD-1', 'OLD PART', 19.99, 10, 'NEW-1', '', '*', '*'), "
                   "('HZ-9', 'FUEL CAN', 30, 20, '', 'H000010000', '*', '*')");
        linkManufacturer("HOND", honda);
        write("catlink.ini",
              "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n[User Settings]\nTaxCert=CERT9\n");
        std::filesystem::create_directories(work);
    }
    void linkManufacturer(const std::string& code, const std::string& path) {
        sql(dir.file("DATA/OEM-FILE.TPS"),
            "INSERT INTO OEM_FILE (ID, CODE, SUPPID, NAME, DB_NAME) VALUES ((SELECT "
            "ifnull(max(ID), 0) + 1 FROM OEM_FILE), '" +
                code + "', '7', 'HONDA PARTS', '" + path + "')");
    }
    // A KORVO data folder of 5 parts, made the active link.
    void linkToKorvo() {
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n");
        ASSERT_EQ(runCommand("cd '" + dir.path().string() +
                             "' && " WRITE_LINKED_DEMO " korvo KORVO 5 --link >/dev/null 2>&1"),
                  0);
    }
    void sql(const std::string& file, const std::string& statement) {
        ASSERT_EQ(runCommand("sqlite3 '" + file + "' \"" + statement + "\""), 0) << statement;
    }
    // catlink on REQ.TXT and RESP.TXT of the working folder with the test's INI file:
    // its exit status, and what it said on stderr in `err`.
    int catlink(const std::string& request, std::string* err = nullptr) {
        writeWork("REQ.TXT", request);
        return runCommand("cd '" + work + "' && " CATLINK_PROGRAM " REQ.TXT RESP.TXT /i '" +
                              dir.file("catlink.ini") + "' 2>&1 >/dev/null",
                          err);
    }
    void writeWork(const std::string& name, const std::string& text) {
        std::ofstream(std::filesystem::path(work) / name, std::ios::binary) << text;
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string response() { return contents(work + "/RESP.TXT"); }
    std::string log() { return contents(dir.file("catlink.log")); }
    bool requestKept() { return std::filesystem::exists(work + "/REQ.TXT"); }
};

} // namespace testsupport
