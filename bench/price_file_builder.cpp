/*
 * Builds a benchmark price file in two stages. First it fills the code tables with fixed markup,
 * discount, tax and matrix rows and a rounding setting. Then it bulk-appends the given parts with
 * the catalogue keys dropped, and rebuilds the keys once at the end. Appends are grouped into
 * transactions of 50,000 records on the catalogue's underlying file.
 */
#include "price_file_builder.h"

#include "core/open_table.h"
#include "core/price_file.h"

#include <filesystem>
#include <iostream>

namespace bench {
namespace {

void addCodeTables(core::PriceFile& file) {
    // Each code gets one markup row and one discount row. The rate starts at 10 and rises by 5 per
    // code, so "*" gets markup 30 with discount fields 10 and 15, and "RETL" gets markup 55 with
    // 35 and 40.
    const char* codes[] = {"*", "A", "B", "C", "TRADE", "RETL"};
    double rate = 10;
    for (const char* code : codes) {
        // The record is reset first so that fields not set below do not carry over from the
        // previous code's row.
        file.MKU.record = core::MkuRecord{};
        file.MKU.record.CODE = code;
        file.MKU.record.RATE = rate + 20;
        file.MKU.record.SELL2FROM = 1;
        file.MKU.record.SELL2RATE = 5;
        file.MKU.record.SELL3FROM = 3;
        file.MKU.record.SELL3RATE = 15;
        file.MKU.add();
        file.DIS.record = core::DisRecord{code, rate, rate + 5};
        file.DIS.add();
        rate += 5;
    }
    file.TAX.record = core::TaxRecord{"*", 10, 0};
    file.TAX.add();
    file.TAX.record = core::TaxRecord{"FREE", 0, 0};
    file.TAX.add();
    // Four contiguous bands cover 0 to 999.99; the last two MtxRecord fields are left at their
    // defaults.
    const double bands[][3] = {{0, 9.99, 80}, {10, 49.99, 55}, {50, 199.99, 40}, {200, 999.99, 30}};
    for (const auto& band : bands) {
        file.MTX.record = core::MtxRecord{runtime::Decimal::fromDouble(band[0]),
                                          runtime::Decimal::fromDouble(band[1]),
                                          runtime::Decimal::fromDouble(band[2]),
                                          {},
                                          {}};
        file.MTX.add();
    }
    file.SET.record.ROUNDFACTOR = 5;
    file.SET.put();
}

} // namespace

void buildPriceFile(const std::string& path, const std::vector<core::CatRecord>& parts) {
    std::filesystem::remove(path);
    core::TableContext context;
    core::PriceFile file(context, path);
    addCodeTables(file);
    // Transactions are begun and committed on the file that holds the catalogue table, not on the
    // table itself.
    auto& db = file.CAT.table().file();
    // The keys are dropped so that each append skips key upkeep; buildKeys after the loop makes
    // them whole again.
    file.CAT.table().dropKeys();
    constexpr std::size_t kBatch = 50'000;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Worked example with 120,000 parts: the transactions cover records 0–49,999,
        // 50,000–99,999 and 100,000–119,999. With no parts the loop never runs, so no transaction
        // is opened.
        if (i % kBatch == 0) db.begin();
        file.CAT.record = parts[i];
        // A failed append is reported, but the loop goes on and the batch is still committed.
        if (!file.CAT.append()) std::cerr << "append failed\n";
        if ((i + 1) % kBatch == 0 || i + 1 == parts.size()) db.commit();
    }
    if (!file.CAT.table().buildKeys()) std::cerr << "key build failed\n";
}

} // namespace bench
