/*
 * Builds the stock records the linked program lacks for a transfer, from the price file's
 * catalogue when one is named, and opens the linked tables a transfer needs.
 */
#include "documents/transfer_stock.h"

#include "linked/export_batches.h"
#include "linked/stock_export.h"

namespace documents {

TransferStock::TransferStock(core::TableContext& context, const std::string& priceFile,
                             const linked::ActiveLink& link) {
    // With an empty price file name neither the file nor the calculator exists, so every part
    // comes from its line alone.
    if (!priceFile.empty()) {
        m_file.emplace(context, priceFile);
        m_calculator.emplace(*m_file);
    }
    // Without a price file, the export defaults are built from an empty SetRecord.
    m_settings = linked::exportDefaults(link.definition,
                                        m_file ? m_file->SET.record : core::SetRecord{}, priceFile);
}

store::Status TransferStock::addIfMissing(linked::LinkedTable& astk, const LineRecord& line,
                                          bool& added) {
    core::CatRecord part;
    core::PriceGroup prices;
    if (m_file) {
        m_file->CAT.clear();
        m_file->CAT.record.CODE = line.CODE;
        if (m_file->CAT.get(m_file->CAT.key("K_CODE"))) {
            part = m_file->CAT.record;
            prices = m_calculator->calculate(part);
        }
    }
    // An empty code means the catalogue had no record (or there is no price file); the part then
    // takes the line's code and description and keeps default prices.
    if (part.CODE.empty()) {
        part.CODE = line.CODE;
        part.DESC = line.DESC;
    }
    return linked::addMissingKorvoStock(astk, part, prices, m_settings, added);
}

std::string openLinkedTables(
    const linked::LinkedFileSet& files,
    std::initializer_list<std::pair<linked::LinkedFile, std::unique_ptr<linked::LinkedTable>*>>
        wanted) {
    // Opening stops at the first failure; tables already opened stay in their unique_ptrs.
    for (const auto& [file, table] : wanted)
        if (const store::Status opened = linked::LinkedTable::open(file, files.path(file), *table);
            !opened)
            return linked::openProblem(files.path(file), opened);
    return {};
}

} // namespace documents
