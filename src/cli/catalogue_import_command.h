#pragma once

#include "cli/command.h"
#include "import/suppliers/catalogue_build.h"

namespace cli {

// import-quilex FILE [--overwrite] and import-partbook FILE [--overwrite]: another
// program's catalogue becomes the price file of its name in the DATA folder of the
// working directory, where the window puts it too, with
// the discount, tax and markup codes it uses. An existing price file of that name is
// replaced only with --overwrite. Ends with "read N added A replaced 0 skipped S"
// and "codes discount D tax T markup M".
class ImportCatalogueCommand : public Command {
public:
    explicit ImportCatalogueCommand(import::CatalogueKind kind) : m_kind(kind) {}
    std::string name() const override {
        return m_kind == import::CatalogueKind::Quilex ? "import-quilex" : "import-partbook";
    }
    std::string usage() const override { return name() + " FILE [--overwrite]"; }
    int run(const std::vector<std::string>& args, Streams streams) override;

private:
    import::CatalogueKind m_kind;
};

} // namespace cli
