#pragma once

#include "documents/document_tables.h"
#include "linked/export_settings.h"
#include "linked/linked_file_set.h"
#include "linked/linked_table.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace documents {

// The parts a transfer to KORVO may have to add to KORVO's stock: from the catalogue
// of the document's price file when it holds the code (priced as an export prices a
// new stock record), else from the line's own code and description.
class TransferStock {
public:
    TransferStock(core::TableContext& context, const std::string& priceFile,
                  const linked::ActiveLink& link);
    // Adds the part of parts line `line` to `astk` when KORVO lacks it.
    store::Status addIfMissing(linked::LinkedTable& astk, const LineRecord& line, bool& added);

private:
    std::optional<core::PriceFile> m_file;
    std::optional<core::PriceCalculator> m_calculator;
    linked::ExportSettings m_settings;
};

// Opens each linked file of `wanted` into its table; "Unable to open PATH: why" for
// the first that cannot be opened, empty when all are open.
std::string openLinkedTables(
    const linked::LinkedFileSet& files,
    std::initializer_list<std::pair<linked::LinkedFile, std::unique_ptr<linked::LinkedTable>*>>
        wanted);

} // namespace documents
