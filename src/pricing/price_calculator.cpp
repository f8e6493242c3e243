/*
 * Caches the markup, discount and tax records PriceCalculator looks up, and keeps the settings and
 * matrix it prices with. Each calculate first checks, at most every 250 ms, whether the file's
 * change counter moved, and empties the caches if it has. It then keeps the held record while the
 * part's code matches and looks the code up otherwise. Assumed records, settings and bands take
 * the file's place for a what-if.
 */
#include "pricing/price_calculator.h"

namespace core {
namespace {

// How often the price file is asked whether another station changed it.
constexpr auto kChangeCheckInterval = std::chrono::milliseconds(250);

// The empty records the pointers start at and fall back to, so markup(), discount() and tax()
// never see null.
const MkuRecord kNoMarkup{};
const DisRecord kNoDiscount{};
const TaxRecord kNoTax{};

} // namespace

PriceCalculator::PriceCalculator(PriceFile& file, bool withMatrix)
    : m_file(file), m_withMatrix(withMatrix), m_markup(&kNoMarkup), m_discount(&kNoDiscount),
      m_tax(&kNoTax) {
    refresh();
}

void PriceCalculator::forgetCodes() {
    m_markup = &kNoMarkup;
    m_discount = &kNoDiscount;
    m_tax = &kNoTax;
    m_markups.clear();
    m_discounts.clear();
    m_taxes.clear();
}

void PriceCalculator::refresh() {
    forgetCodes();
    // Assumed values win over the file. When the settings read fails, the previous settings stay.
    if (m_assumedSettings)
        m_settings = *m_assumedSettings;
    else if (readSettings(m_file.SET))
        m_settings = PriceSettings::from(m_file.SET.record);
    if (m_assumedMatrix)
        m_matrix = *m_assumedMatrix;
    else if (m_withMatrix)
        m_matrix.load(m_file.MTX);
    m_fileVersion = m_file.CAT.table().file().changeCounter();
    m_checkedAt = std::chrono::steady_clock::now();
}

void PriceCalculator::assume(const SetRecord& settings) {
    m_assumedSettings = PriceSettings::from(settings);
    m_settings = *m_assumedSettings;
}

void PriceCalculator::assume(const std::vector<MtxRecord>& bands) {
    m_assumedMatrix.emplace();
    m_assumedMatrix->setRecords(bands);
    m_matrix = *m_assumedMatrix;
    m_withMatrix = true;
}

void PriceCalculator::dropCodesIfChangedElsewhere() {
    const auto now = std::chrono::steady_clock::now();
    if (now - m_checkedAt < kChangeCheckInterval) return;
    m_checkedAt = now;
    const std::int64_t version = m_file.CAT.table().file().changeCounter();
    if (version == m_fileVersion) return;
    m_fileVersion = version;
    forgetCodes();
}

template <class Record>
const Record& PriceCalculator::lookup(Cache<Record>& cache, const Cache<Record>& assumed,
                                      store::RecordTable<Record>& table, const std::string& code) {
    // An empty code is looked up as "*". For the code and then "*", an assumed record comes before
    // the file's. When neither exists, an empty record is cached, so the miss is not re-read for
    // each part.
    static const std::string kStar = "*";
    const std::string& wanted = code.empty() ? kStar : code;
    if (auto found = cache.find(wanted); found != cache.end()) return found->second;
    const int byCode = table.key("K_CODE");
    Record used{};
    for (const std::string& candidate : {wanted, std::string("*")}) {
        if (const auto given = assumed.find(candidate); given != assumed.end()) {
            used = given->second;
            break;
        }
        table.record = Record{};
        table.record.CODE = candidate;
        if (table.get(byCode)) {
            used = table.record;
            break;
        }
    }
    return cache.emplace(wanted, std::move(used)).first->second;
}

PriceGroup PriceCalculator::calculate(const CatRecord& part) {
    dropCodesIfChangedElsewhere();
    // The empty-code test keeps a part without a code from matching the empty starting record, so
    // the part goes through lookup to reach "*".
    if (m_markup->CODE != part.MARKUP_CODE || part.MARKUP_CODE.empty())
        m_markup = &lookup(m_markups, m_assumedMarkups, m_file.MKU, part.MARKUP_CODE);
    if (m_discount->CODE != part.DISC_CODE || part.DISC_CODE.empty())
        m_discount = &lookup(m_discounts, m_assumedDiscounts, m_file.DIS, part.DISC_CODE);
    if (m_tax->CODE != part.TAX_CODE || part.TAX_CODE.empty())
        m_tax = &lookup(m_taxes, m_assumedTaxes, m_file.TAX, part.TAX_CODE);
    return calculatePrices(part, *m_markup, *m_discount, *m_tax, m_settings,
                           m_withMatrix ? &m_matrix : nullptr);
}

} // namespace core
