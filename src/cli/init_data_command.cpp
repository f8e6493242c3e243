/*
 * Runs init-data. It prepares the data folder with a set of start-up steps, then opens every table
 * named by the document, manufacturer and import-map specs, and prints the distinct files those
 * tables live in. CTL_FILE, LNK_FILE and DTF_FILE are added to the listing by name without being
 * opened here.
 */
#include "cli/init_data_command.h"

#include "catlink/manufacturer_tables.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "import/engine/import_map_tables.h"
#include "linked/link_table.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"

#include <ostream>
#include <set>

namespace cli {

int InitDataCommand::run(const std::vector<std::string>& args, Streams streams) {
    if (!args.empty()) {
        streams.err << "usage: pricedex-cli " << usage() << '\n';
        return kRefused;
    }
    // The steps are three lists: three file conversions, an empty list, and three functions that
    // add or upgrade records. prepareDataFolder receives them together with the data path.
    const core::StartupSteps steps{{documents::namesFileConversion(), linked::linkFileConversion(),
                                    documents::orderHeaderConversion()},
                                   {},
                                   {linked::ensureLinkRecords, documents::ensureDocumentTypes,
                                    catlink::upgradeManufacturerLinks}};
    core::prepareDataFolder(core::appPaths().dataPath, steps);
    std::vector<const store::TableSpec*> tables = documents::documentTableSpecs();
    for (const store::TableSpec* spec : catlink::manufacturerTableSpecs())
        tables.push_back(spec);
    for (const store::TableSpec* spec :
         {&import::implLayout().spec(), &import::subimLayout().spec(),
          &import::flat1Layout().spec(), &import::subflat1Layout().spec()})
        tables.push_back(spec);
    // A std::set, so tables that share a file print that file only once, in sorted order.
    std::set<std::string> files;
    for (const char* table : {"CTL_FILE", "LNK_FILE", "DTF_FILE"})
        files.insert(core::splitTableName(core::systemTableName(table)).file);
    // Each table gets its own TableContext, which goes out of scope at the end of its iteration,
    // so each context serves only one table.
    for (const store::TableSpec* spec : tables) {
        core::TableContext context;
        const std::string name = core::systemTableName(spec->name);
        context.open(name, *spec);
        files.insert(core::splitTableName(name).file);
    }
    for (const std::string& file : files)
        streams.out << file << '\n';
    return kDone;
}

} // namespace cli
