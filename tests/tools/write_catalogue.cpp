// Writes an empty catalogue of another program, with its tables as pricedex reads
// them, for the tests and benchmarks to fill with the sqlite3 shell:
//   write-catalogue quilex|partbook FILE
#include "import/suppliers/supplier_catalogue_tables.h"
#include "store/data_file.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "quilex" && kind != "partbook") {
        std::cerr << "usage: write-catalogue quilex|partbook FILE\n";
        return 1;
    }
    std::shared_ptr<store::DataFile> file;
    store::Status status = store::DataFile::create(argv[2], file);
    const auto specs = kind == "quilex" ? import::quilexTableSpecs() : import::partbookTableSpecs();
    for (const store::TableSpec* spec : specs)
        if (status) status = file->createTable(*spec);
    if (!status) {
        std::cerr << argv[2] << ": " << status.text << '\n';
        return 2;
    }
    return 0;
}
