#pragma once

#include "cli/command.h"

namespace cli {

// analyse-flat FILE [--eol crlf|cr|lf] [--max N] [--fuzziness P]: the proposed
// fields, one line each: sequence, start, length, description (tab-separated).
class AnalyseFlatCommand : public Command {
public:
    std::string name() const override { return "analyse-flat"; }
    std::string usage() const override {
        return "analyse-flat FILE [--eol crlf|cr|lf] [--max N] [--fuzziness P] [--oem]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

// import-flat FILE --into PRICEFILE ...: a flat price list into a price file,
// by the same rules as the import wizard; ends with one line of counts.
class ImportFlatCommand : public Command {
public:
    std::string name() const override { return "import-flat"; }
    std::string usage() const override;
    int run(const std::vector<std::string>& args, Streams streams) override;
};

// import-csv FILE --into PRICEFILE ...: a delimited price list, by the same rules.
class ImportCsvCommand : public Command {
public:
    std::string name() const override { return "import-csv"; }
    std::string usage() const override;
    int run(const std::vector<std::string>& args, Streams streams) override;
};

// import-excel FILE --into PRICEFILE ...: every sheet of an .xls or .xlsx workbook.
class ImportExcelCommand : public Command {
public:
    std::string name() const override { return "import-excel"; }
    std::string usage() const override;
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
