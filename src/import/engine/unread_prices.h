#pragma once

#include "import/engine/import_record.h"

#include <string>
#include <vector>

namespace import {

// The mapped price texts of an import that are not numbers: the import reads each as
// 0, which a clerk should hear of (a text column mapped onto a price, a shifted field).
class UnreadPrices {
public:
    // Checks the texts of the source's record number `record` (from 1) that `plan` maps
    // onto a price.
    void check(const std::vector<std::string>& sourceTexts, const ImportPlan& plan,
               long long record);
    long long count() const { return m_count; }
    // "N values mapped onto prices are not numbers and were read as 0 (the first is
    // in record R)", or "" when every one was a number.
    std::string warning() const;

private:
    long long m_count = 0, m_firstRecord = 0;
};

} // namespace import
