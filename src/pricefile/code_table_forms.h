#pragma once

#include "pricefile/price_file_tables.h"
#include "store/record_layout.h"

#include <array>
#include <string>
#include <vector>

namespace core {

// The entries of the settings form's "Round Sell Prices to Nearest" list, and the
// round factor each stores: the entry's leading number, 0 for "None ".
const std::vector<std::string>& roundFactorEntries();
int roundFactorOf(const std::string& entry);
std::string roundFactorEntry(int roundFactor);

// The names of sells 1-6 as the settings give them (SET:VF1 to VF6).
std::array<std::string, 6> sellNames(const SetRecord& settings);

// The markup form's texts built from the column names: the sell-1 prompt (the
// base column + " (+/-) Markup Rate") and the three entries of the SELLnFROM lists
// (values 1, 2, 3).
std::string sellOnePrompt(const SetRecord& settings);
std::array<std::string, 3> sellFromEntries(const SetRecord& settings);

// OK of the markup form for its settings part: re-reads the settings record held;
// when it differs from `opened` (another station changed it) nothing is written,
// `settings.record` holds the stored record and the result is false. Otherwise
// `dbSettings` is written into it.
// The settings form's twenty flag boxes: positions 1-20 of SET:DBSETTINGS as read
// (a blank shows as 0), and written back one digit per position.
using SettingsFlags = std::array<int, 20>;
SettingsFlags settingsFlagsOf(const std::string& dbSettings);
std::string settingsFlagsText(const SettingsFlags& flags);

bool saveMarkupSettings(store::RecordTable<SetRecord>& settings, const SetRecord& opened,
                        const std::string& dbSettings, store::Status& status);

} // namespace core
