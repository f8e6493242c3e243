#pragma once

#include "pricefile/price_file_tables.h"
#include "store/data_file.h"

#include <functional>
#include <memory>
#include <string>
#include <set>

namespace import {

// The catalogues of other programs that become price files of their own.
enum class CatalogueKind { Quilex, Partbook };

// What the progress shows of each kind: the heading while rows are read, then the
// end of the reading and the key build.
struct CatalogueTexts {
    const char* heading;
    const char* completed;
    const char* building;
};
const CatalogueTexts& catalogueTexts(CatalogueKind kind);

// The price file a catalogue becomes, however the import is started: the file's name
// and extension in the folder where new price files go.
std::string catalogueTarget(const std::string& catalogueFile);

struct CatalogueStep {
    long long processed = 0;
    int percent = 0;
    std::string text; // the stage, or "Processing " and the code
};
// Called now and then; false cancels the build, which then leaves nothing behind.
using CatalogueProgress = std::function<bool(const CatalogueStep&)>;

struct CatalogueOutcome {
    enum class End { Completed, Cancelled, Failed } end = End::Failed;
    long long read = 0, added = 0, skipped = 0;
    int discountCodes = 0, taxCodes = 0; // codes added to the new price file
    bool markupAdded = false;
    std::string message; // why it failed, or what went wrong after it completed
};

// One catalogue turned into a new price file. The price file is built as a work file
// beside the target and takes the target's place only when complete, so a cancel or a
// failure leaves the target as it was. When the target exists, its other tables are
// kept (for Quilex also its discount and tax codes) and its parts are replaced; its
// import log goes with the parts it described.
class CatalogueBuild {
public:
    CatalogueBuild(CatalogueKind kind, std::string catalogueFile, std::string targetFile);
    ~CatalogueBuild();
    CatalogueBuild(const CatalogueBuild&) = delete;
    CatalogueBuild& operator=(const CatalogueBuild&) = delete;

    // Opens the catalogue shared: "" when it holds the tables of its kind, else the
    // path, "- ", the error text, "Errorcode - " and the error number.
    std::string openCatalogue();
    const std::string& target() const { return m_target; }
    bool targetExists() const;
    // Takes the target for this station alone until the build ends: "" when it can,
    // else "Exclusive Access to NAME is Required ...".
    std::string claimTarget();
    // Reads the catalogue in code order into the new parts table (keys built at the
    // end; a blank or repeated code is left out), adds the discount, tax and markup
    // codes it lacks, puts it in place and notes the day as its last import.
    CatalogueOutcome run(const CatalogueProgress& progress);

    class Reader;

private:
    store::Status prepareWorkFile();
    store::Status copyParts(const CatalogueProgress& progress, CatalogueOutcome& outcome);
    store::Status addCodes(CatalogueOutcome& outcome);
    store::Status putInPlace();

    CatalogueKind m_kind;
    std::string m_catalogue, m_target, m_workPath;
    std::unique_ptr<Reader> m_reader;
    std::shared_ptr<store::DataFile> m_targetHold, m_work;
    std::set<std::string> m_discountCodes, m_taxCodes;
};

} // namespace import
