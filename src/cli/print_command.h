#pragma once

#include "cli/command.h"

namespace cli {

// print order DOCNO --pdf FILE
// print estimate DOCNO --pdf FILE [--no-header] [--no-codes] [--no-amounts] [--no-gst]
// print price-list PRICEFILE --pdf FILE [--columns sell1,sell2,sell3,list,cost]
// ... [--overwrite]
// The printed document as a PDF file; FILE appears only when the whole report was
// drawn. A data file of the program is never replaced, another existing file only
// with --overwrite. Prints "printed FILE PAGES" on stdout.
class PrintCommand : public Command {
public:
    std::string name() const override { return "print"; }
    std::string usage() const override {
        return "print order DOCNO --pdf FILE | print estimate DOCNO --pdf FILE [--no-header] "
               "[--no-codes] [--no-amounts] [--no-gst] | print price-list PRICEFILE --pdf FILE "
               "[--columns sell1,sell2,sell3,list,cost] (each with [--overwrite])";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
