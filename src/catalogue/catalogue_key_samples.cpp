/*
 * Takes an evenly spaced sample of one order's key values in a single pass, then maps values to a
 * place along the key and back. take keeps the values whose running index is a multiple of a step,
 * and the step doubles whenever the sample fills. fraction and valueAt search the sorted sample
 * with the order's own comparison.
 */
#include "catalogue/catalogue_key_samples.h"

#include "pricefile/price_file_tables.h"
#include "store/table.h"

#include <algorithm>
#include <cmath>

namespace core {
KeySamples KeySamples::take(const std::string& path, SortOrder order, std::size_t target) {
    KeySamples samples;
    samples.m_order = order;
    // A plain shared read of the catalogue: nothing here may show a message.
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::open(path, store::OpenMode::Shared, file)) return samples;
    const store::TableSpec& spec = catLayout().spec();
    store::Table table(file, spec);
    const OrderKey& key = orderKey(order);
    std::size_t step = 1, seen = 0;
    std::string last;
    auto& values = samples.m_values;
    const store::Status status = table.forEachValue(
        spec.keyIndex(key.key), spec.fieldIndex(key.field), [&](const store::Value& v) {
            last = std::get<std::string>(v);
            // With target 2, values 0–3 are kept and then halved to 0 and 2, with step 2. Values 4
            // and 6 join, and the sample halves again to 0 and 4, with step 4.
            if (seen++ % step != 0) return;
            values.push_back(last);
            if (values.size() < 2 * target) return;
            // Too many: keep every other one and sample half as often from here on.
            for (std::size_t i = 0; i < values.size() / 2; ++i)
                values[i] = std::move(values[2 * i]);
            values.resize(values.size() / 2);
            step *= 2;
        });
    if (!status)
        values.clear();
    else if (seen > 0 && (seen - 1) % step != 0)
        values.push_back(last);
    return samples;
}

bool KeySamples::less(const std::string& a, const std::string& b) const {
    return compareKeyValues(m_order, a, b) < 0;
}

double KeySamples::fraction(const std::string& value) const {
    if (m_values.size() < 2) return 0;
    const auto at =
        std::lower_bound(m_values.begin(), m_values.end(), value,
                         [this](const std::string& a, const std::string& b) { return less(a, b); });
    const auto rank = static_cast<double>(at - m_values.begin());
    // A value past the last sample ranks at the sample count, hence the cap at 1. With 5 samples,
    // a value equal to the third gives 2/4 = 0.5.
    return std::min(1.0, rank / static_cast<double>(m_values.size() - 1));
}

std::string KeySamples::valueAt(double fraction) const {
    if (m_values.empty()) return {};
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    const auto index =
        static_cast<std::size_t>(std::lround(clamped * static_cast<double>(m_values.size() - 1)));
    return m_values[index];
}

} // namespace core
