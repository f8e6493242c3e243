#pragma once

// What the tests of printed documents share: a data folder with documents and a
// price file, and the text of the PDF files printed from them.

#include "command_test.h"

#include <string>

namespace testsupport {

// A data folder with the business details, a supplier, an order long enough for two
// pages, two estimates (one with discounts) and a price file of three parts.
class PrintTest : public CommandTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run("init-data --data DATA"), 0);
        write("pricedex.ini", "[DATA]\nDATAPATH=" + dir.file("DATA") + "\n");
        sql("CTL-FILE.TPS", "UPDATE CTL_FILE SET NAME = 'DEMO MOTORS', ABN = '51824753556', "
                            "ACN = '123456789'");
        sql("NAM-FILE.TPS", "INSERT INTO NAM_FILE (ID, NAME, CITY) VALUES (7, 'OMC PARTS', "
                            "'DANDENONG')");
        sql("ORH-FILE.TPS", "INSERT INTO ORH_FILE (ID, DOCNO, DOCTYPE, SUPPID, TAX, TOTAL, "
                            "DELIVERYMETHOD) VALUES (1, 10100, 'ORDER', '7', 9, 99, 'ROAD')");
        std::string lines = "INSERT INTO ORL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, TOTAL, "
                            "DETAILS) VALUES ";
        for (int id = 1; id <= 70; ++id)
            lines += (id > 1 ? ", (" : "(") + std::to_string(id) + ", 10100, " +
                     (id == 70 ? "2, '', '', 0, 0, 0, 'PLEASE DELIVER BY FRIDAY')"
                               : "1, 'P-" + std::to_string(id) + "', 'PART', 1, 1, 1, '')");
        sql("ORL-FILE.TPS", lines);
        sql("ESH-FILE.TPS",
            "INSERT INTO ESH_FILE (ID, DOCNO, DOCTYPE, CUSTID, TOTAL_TAX, TOTAL_DISC, DOCTOTAL) "
            "VALUES (1, 50000, 'ESTIMATE', '7', 20, 0, 220), (2, 60000, 'ESTIMATE', '7', 18, 10, "
            "198)");
        sql("ESL-FILE.TPS", "INSERT INTO ESL_FILE (ID, DOCNO, TYPE, CODE, DESC, QTY, UNIT, DISC, "
                            "TAX, TOTAL) VALUES (1, 50000, 1, 'EST-9', 'FILTER', 2, 110, 0, 20, "
                            "220), (2, 60000, 1, 'EST-9', 'FILTER', 2, 110, 10, 18, 198)");
        ASSERT_EQ(run("create " + priceFile), 0);
        ASSERT_EQ(runCommand(
                      "sqlite3 '" + priceFile +
                      "' \"INSERT INTO CAT_FILE (CODE, DESC, LIST, COST) VALUES ('B-2', "
                      "'BOLT', 12.5, 0), ('A-1', 'AXLE', 0, 0), ('C-3', 'CLIP', 2, 1)\""),
                  0);
    }
    void sql(const std::string& file, const std::string& statement) {
        ASSERT_EQ(runCommand("sqlite3 '" + dir.file("DATA/" + file) + "' \"" +
                                          statement + "\""),
                  0);
    }
    // The text of page `page` of `pdf` (0: all), laid out as printed (pdftotext
    // shows runs of spaces as one).
    std::string pdfText(const std::string& pdf, int page = 0) {
        std::string text;
        const std::string pages =
            page ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
        runCommand("pdftotext -layout" + pages + " '" + dir.file(pdf) + "' -", &text);
        return text;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

} // namespace testsupport
