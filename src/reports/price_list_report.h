#pragma once

#include "reports/document_reports.h"

#include <array>
#include <optional>
#include <string>

class QPagedPaintDevice;

namespace reports {

// The value columns of the price list: sells 1-3 including tax, list, cost.
enum PriceListColumn { Sell1, Sell2, Sell3, List, Cost };
using PriceListColumns = std::array<bool, 5>;

// The columns [PrintOptions] of the program settings choose (Sell1, Sell2, Sell3 and
// List default to 1, Cost to 0).
PriceListColumns priceListColumnsFromSettings();
// Stores the choice there for the next time.
bool savePriceListColumns(const PriceListColumns& columns);
// "sell1,list,cost" as columns; nullopt when a name is not one of the five.
std::optional<PriceListColumns> parsePriceListColumns(const std::string& names);

// Every part of `priceFile` in code order with the chosen prices.
ReportOutcome printPriceList(const std::string& priceFile, const PriceListColumns& columns,
                             QPagedPaintDevice& device, const ReportProgress& progress);

} // namespace reports
