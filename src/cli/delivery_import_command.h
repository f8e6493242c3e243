#pragma once

#include "cli/command.h"

namespace cli {

// import-opea PATH --into PRICEFILE [--remove-spaces], and import-electrolux with the
// same arguments: a supplier's delivery (a folder, an archive or a data file) into a
// price file, as the delivery window imports from a fixed disk; ends with
// "files F read N added A replaced R skipped S".
class ImportDeliveryCommand : public Command {
public:
    // "opea" or "electrolux".
    explicit ImportDeliveryCommand(std::string supplier) : m_supplier(std::move(supplier)) {}
    std::string name() const override { return "import-" + m_supplier; }
    std::string usage() const override {
        return name() + " PATH --into PRICEFILE [--remove-spaces]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;

private:
    std::string m_supplier;
};

} // namespace cli
