/*
 * Keeps docs/storage.md in step with the schema the program creates. Every CREATE statement the
 * program issues must appear in the document, and every one documented must be created. The test
 * builds each kind of data file in a temporary directory: the price file with its import log, the
 * control file, the document and manufacturer tables, both catalogue formats and every linked
 * file. It reads each schema back with the sqlite3 command-line tool. Statements are compared as
 * sets after blanks are folded, so layout differences between the document and sqlite's output do
 * not count.
 */
#include "catlink/manufacturer_tables.h"
#include "catlink/pick_list_order.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "import/engine/import_log.h"
#include "import/suppliers/supplier_catalogue_tables.h"
#include "linked/linked_table.h"
#include "pricefile/control_table.h"
#include "pricefile/open_table.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "support/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// Drops blanks before the first word and turns each run of spaces, newlines and tabs into one
// space, so "  CREATE\n\tTABLE  t" becomes "CREATE TABLE t"; a trailing run leaves a single
// trailing space.
std::string foldBlanks(const std::string& text) {
    std::string folded;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank)
            folded += c;
        else if (!folded.empty() && folded.back() != ' ')
            folded += ' ';
    }
    return folded;
}

// Statements of a schema, each on one line with runs of blanks folded.
std::set<std::string> statements(const std::string& text) {
    std::set<std::string> result;
    std::string current;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Lines are skipped until one starts with "CREATE ", so prose in the document is ignored;
        // after that every line is gathered until one ends with ';', and a statement whose last
        // line never ends with ';' is not added.
        if (current.empty() && line.rfind("CREATE ", 0) != 0) continue;
        current += " " + line;
        if (!line.empty() && line.back() == ';') {
            result.insert(foldBlanks(current));
            current.clear();
        }
    }
    return result;
}

std::string schemaOf(const std::string& path) {
    std::string output;
    // The path is wrapped in single quotes for the shell; a nonzero exit status fails the test,
    // but the output is still returned.
    EXPECT_EQ(testsupport::runCommand("sqlite3 '" + path + "' .schema", &output), 0);
    return output;
}

TEST(StorageDocument, DescribesTheSchemaTheProgramCreates) {
    std::stringstream doc;
    doc << std::ifstream(std::string(PRICEDEX_SOURCE_DIR) + "/docs/storage.md").rdbuf();
    const std::set<std::string> documented = statements(doc.str());
    // With no statements found, for example if the document could not be read, the comparison
    // below would only report every created statement as undocumented.
    ASSERT_FALSE(documented.empty());

    testsupport::TempDir dir;
    core::TableContext context;
    const std::string priceFile = dir.file("SUPPLIER.TPS");
    {
        core::PriceFile file(context, priceFile);
        import::ImportLog log(context, file.CAT); // the import log and the change sets
        EXPECT_TRUE(log.open("LIST.TXT").ok());
        EXPECT_TRUE(log.close("completed", {}, 0, 5).ok());
    }
    // System table names are rooted in the temporary directory, so systemTableName below resolves
    // to files there.
    core::setSystemTableNames(dir.path().string());
    {
        core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                               core::ctlLayout());
    }

    std::set<std::string> created = statements(schemaOf(priceFile));
    const auto control = statements(schemaOf(dir.file("CTL-FILE.TPS")));
    created.insert(control.begin(), control.end());
    std::vector<const store::TableSpec*> documentTables = documents::documentTableSpecs();
    documentTables.push_back(&documents::dtfLayout().spec());
    for (const store::TableSpec* spec : catlink::manufacturerTableSpecs())
        documentTables.push_back(spec);
    documentTables.push_back(&catlink::pckLayout().spec());
    // Each system table is opened by name through the context, and its schema is then read from
    // the file part of that name.
    for (const store::TableSpec* spec : documentTables) {
        const std::string name = core::systemTableName(spec->name);
        context.open(name, *spec);
        const auto schema = statements(schemaOf(core::splitTableName(name).file));
        created.insert(schema.begin(), schema.end());
    }
    for (const auto& specs : {import::quilexTableSpecs(), import::partbookTableSpecs()}) {
        // Naming each catalogue file after its table count gives the two catalogue formats
        // separate files.
        const std::string path = dir.file(std::to_string(specs.size()) + "-CATALOGUE.TPS");
        std::shared_ptr<store::DataFile> catalogue;
        ASSERT_TRUE(store::DataFile::create(path, catalogue).ok());
        for (const store::TableSpec* spec : specs)
            ASSERT_TRUE(catalogue->createTable(*spec).ok());
        const auto schema = statements(schemaOf(path));
        created.insert(schema.begin(), schema.end());
    }
    // Walks every LinkedFile value from 0 through GRP, so it covers all linked files only while
    // GRP is the last value and the values run without gaps.
    for (int i = 0; i <= static_cast<int>(linked::LinkedFile::GRP); ++i) {
        const auto file = static_cast<linked::LinkedFile>(i);
        const std::string path =
            dir.file(std::string(linked::linkedFileInfo(file).prefix) + ".TPS");
        std::unique_ptr<linked::LinkedTable> table;
        ASSERT_TRUE(linked::LinkedTable::create(file, path, table).ok());
        const auto schema = statements(schemaOf(path));
        created.insert(schema.begin(), schema.end());
    }
    // Both directions are checked, so an extra statement in the document fails the test just as a
    // missing one does.
    for (const auto& statement : created)
        EXPECT_TRUE(documented.count(statement)) << "undocumented: " << statement;
    for (const auto& statement : documented)
        EXPECT_TRUE(created.count(statement)) << "not created: " << statement;
}

} // namespace
