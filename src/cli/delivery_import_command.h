#pragma once

#include "cli/command.h"
#include "import/deliveries/delivery_source.h"

#include <iosfwd>

namespace cli {

struct DeliveryRequest {
    std::string source, priceFile;
    bool removeSpaces = false;
};

// import-opea PATH --into PRICEFILE [--remove-spaces], and import-electrolux and
// import-prime with the same arguments: a supplier's delivery (a folder, an archive or
// a data file; for Prime its database file) into a price file, as the delivery window
// imports it: through a work folder of the user's own from removable media or a
// folder that cannot be written; ends with "files F read N added A replaced R skipped S".
class ImportDeliveryCommand : public Command {
public:
    // "opea", "electrolux" or "prime".
    explicit ImportDeliveryCommand(std::string supplier) : m_supplier(std::move(supplier)) {}
    std::string name() const override { return "import-" + m_supplier; }
    std::string usage() const override {
        return name() + " PATH --into PRICEFILE [--remove-spaces]";
    }
    int run(const std::vector<std::string>& args, Streams streams) override;

private:
    // The delivery's data files, unpacked and looked at before the price file is
    // opened; an ExitCode.
    int importFiles(const DeliveryRequest& request, std::ostream& err,
                    import::DeliveryOutcome& outcome) const;

    std::string m_supplier;
};

} // namespace cli
