#pragma once

#include "cli/command.h"

namespace cli {

// update-linked-prices PRICEFILE [--supplier ID]: the prices of every part of the price
// file that the linked program's stock holds, with the link definition's overwrite
// choices; no record is added. Ends with "read N added A updated U unchanged C skipped S",
// counting only what the linked files now hold.
class UpdateLinkedPricesCommand : public Command {
public:
    std::string name() const override { return "update-linked-prices"; }
    std::string usage() const override { return "update-linked-prices PRICEFILE [--supplier ID]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

// export-linked PRICEFILE --code CODE... [--group G] [--subgroup S] [--supplier ID]
// [--ledgers A,R,E] [--overwrite FLAG,...]: the parts into the linked program's stock, as
// the export of tagged parts does. The defaults are those the stock-defaults window opens
// with (the stock group is the price file's name) and are refused, as the window refuses
// them, when KORVO lacks a group, the supplier or an account. Without --overwrite the
// link definition's choices hold; with it, exactly the flags named (desc, cost, list,
// group, subgroup, prefsupp, barcode, sell1 .. sell6).
class ExportLinkedCommand : public Command {
public:
    std::string name() const override { return "export-linked"; }
    std::string usage() const override {
        return "export-linked PRICEFILE --code CODE... [--group G] [--subgroup S] "
               "[--supplier ID] [--ledgers A,R,E] [--overwrite FLAG,...]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;
};

} // namespace cli
