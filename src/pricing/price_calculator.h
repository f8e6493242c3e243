#pragma once

#include "pricefile/price_file.h"
#include "pricing/price_calculation.h"

#include <chrono>
#include <optional>
#include <string>
#include <unordered_map>

namespace core {

// Prices the parts of one open price file for one window or job. Holds the
// matrix bands and the code records in hand, so each code table is read once per
// code; a change saved by another station is picked up within a fraction of a
// second, one made through this window's own tables after refresh().
class PriceCalculator {
public:
    // `withMatrix`: load the price matrix bands now (once for this opening).
    PriceCalculator(PriceFile& file, bool withMatrix = true);

    // The 23 values for `part`; afterwards markup(), discount() and tax() are the
    // code records that were used.
    PriceGroup calculate(const CatRecord& part);

    const MkuRecord& markup() const { return *m_markup; }
    const DisRecord& discount() const { return *m_discount; }
    const TaxRecord& tax() const { return *m_tax; }
    const PriceSettings& settings() const { return m_settings; }
    const PriceMatrix& matrix() const { return m_matrix; }

    // Forgets the code records in hand and re-reads the settings and, when loaded,
    // the matrix: after this window changed a code table or the settings.
    void refresh();

    // For a what-if: from now on the calculation takes `record` for its code (also as
    // the "*" record a part without its own code falls back to), whatever the file holds.
    void assume(const MkuRecord& record) { assumeRecord(m_assumedMarkups, record); }
    void assume(const DisRecord& record) { assumeRecord(m_assumedDiscounts, record); }
    void assume(const TaxRecord& record) { assumeRecord(m_assumedTaxes, record); }
    // The settings and the matrix bands as they would stand, in place of the file's.
    void assume(const SetRecord& settings);
    void assume(const std::vector<MtxRecord>& bands);

private:
    template <class Record> using Cache = std::unordered_map<std::string, Record>;
    template <class Record>
    const Record& lookup(Cache<Record>& cache, const Cache<Record>& assumed,
                         store::RecordTable<Record>& table, const std::string& code);
    template <class Record> void assumeRecord(Cache<Record>& assumed, const Record& record) {
        assumed[record.CODE] = record;
        forgetCodes();
    }
    void dropCodesIfChangedElsewhere();
    void forgetCodes();

    PriceFile& m_file;
    bool m_withMatrix;
    PriceSettings m_settings;
    std::optional<PriceSettings> m_assumedSettings;
    std::optional<PriceMatrix> m_assumedMatrix;
    PriceMatrix m_matrix;
    Cache<MkuRecord> m_markups;
    Cache<DisRecord> m_discounts;
    Cache<TaxRecord> m_taxes;
    Cache<MkuRecord> m_assumedMarkups;
    Cache<DisRecord> m_assumedDiscounts;
    Cache<TaxRecord> m_assumedTaxes;
    const MkuRecord* m_markup;
    const DisRecord* m_discount;
    const TaxRecord* m_tax;
    std::int64_t m_fileVersion = 0;
    std::chrono::steady_clock::time_point m_checkedAt;
};

} // namespace core
