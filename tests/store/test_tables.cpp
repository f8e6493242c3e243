/*
 * Builds the item table the store tests share and writes and reads its records. itemSpec gives the
 * layout, createItemFile and openItemFile make or open a data file holding it, and addItem and
 * codeOf reach fields through kCode to kPrice, which must follow the order of the spec's fields.
 * Failed creates and opens are recorded as test failures, and the file pointer is still returned.
 */
#include "test_tables.h"

#include <gtest/gtest.h>

namespace testsupport {
using store::FieldType;

const store::TableSpec& itemSpec(bool clustered) {
    // Both specs are function statics built once on first use, so the returned reference stays
    // valid for the whole test run.
    static const store::TableSpec spec = [] {
        store::TableSpec s;
        s.name = "ITEM_FILE";
        s.prefix = "ITM";
        s.fields = {{"CODE", FieldType::Text, 10, 0},
                    {"NAME", FieldType::Text, 20, 0},
                    {"QTY", FieldType::Long, 4, 0},
                    {"PRICE", FieldType::Real, 8, 0}};
        s.keys = {{"K_CODE", {{"CODE", false}}, true, false, {}},
                  {"K_NAME", {{"NAME", false}}, false, true, {}},
                  {"K_NAMEQTY", {{"NAME", false}, {"QTY", true}}, false, true, {}}};
        return s;
    }();
    static const store::TableSpec clusteredSpec = [] {
        // A copy of the plain spec, so the clustered spec differs from it only in its cluster key.
        store::TableSpec s = spec;
        s.clusterKey = "K_CODE";
        return s;
    }();
    return clustered ? clusteredSpec : spec;
}

std::shared_ptr<store::DataFile> createItemFile(const std::string& path, bool clustered) {
    std::shared_ptr<store::DataFile> file;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(store::DataFile::create(path, file).ok());
    EXPECT_TRUE(file->createTable(itemSpec(clustered)).ok());
    return file;
}

std::shared_ptr<store::DataFile> openItemFile(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    const store::Status status = store::DataFile::open(path, store::OpenMode::Shared, file);
    EXPECT_TRUE(status.ok()) << status.text;
    return file;
}

store::Status addItem(store::Table& table, const std::string& code, const std::string& name,
                      int qty, double price) {
    // Clearing first keeps fields of the previously loaded record out of the new one.
    table.clear();
    table.record()[kCode] = code;
    table.record()[kName] = name;
    // Widened to std::int64_t so the value holds that alternative rather than a plain int.
    table.record()[kQty] = std::int64_t{qty};
    table.record()[kPrice] = price;
    return table.add();
}

std::string codeOf(const store::Table& table) {
    // std::get throws std::bad_variant_access if the code field does not hold a std::string.
    return std::get<std::string>(table.record()[kCode]);
}

} // namespace testsupport
