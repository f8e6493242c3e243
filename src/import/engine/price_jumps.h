#pragma once

#include "import/engine/import_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace import {

// A list or cost price that an import moved by more than the per cent asked for.
struct PriceJump {
    std::string code, field; // field: "LIST" or "COST"
    double before = 0, after = 0;
    double percent = 0; // +/- infinity when the price was 0 before
};

// The list and cost prices that import `id` of `priceFile` (the newest when 0) moved
// by more than `percent` either way, the largest move first; `entry` is the import.
// kRecordNotFound when there is no such import.
store::Status importPriceJumps(const std::string& priceFile, std::int32_t id, double percent,
                               ImpLogRecord& entry, std::vector<PriceJump>& jumps);

// The per cent the import report starts with (program INI file, [History] ReportPercent;
// 10 when unset).
double reportedJumpPercent(const std::string& programIni);

} // namespace import
