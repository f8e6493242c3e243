/*
 * Turns the settings record into the texts and list entries that the settings and markup forms
 * show. It converts the twenty DBSETTINGS flag positions to digits and back. It writes the markup
 * form's settings only when the stored record still matches the one the form opened with.
 */
#include "pricefile/code_table_forms.h"

#include "pricefile/option_flags.h"

#include <algorithm>

namespace core {

const std::vector<std::string>& roundFactorEntries() {
    static const std::vector<std::string> entries = {"None ", "5 Cents ", "10 Cents ", "1 Dollar"};
    return entries;
}

// Reads leading digits only and stops at the first non-digit: "10 Cents " gives 10, "1 Dollar"
// gives 1, and "None " gives 0.
int roundFactorOf(const std::string& entry) {
    int value = 0;
    for (const char c : entry) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A factor that no entry stores falls back to the first entry, "None ".
std::string roundFactorEntry(int roundFactor) {
    for (const auto& entry : roundFactorEntries())
        if (roundFactorOf(entry) == roundFactor) return entry;
    return roundFactorEntries().front();
}

std::string sellOnePrompt(const SetRecord& settings) {
    // BASEPRICE 2 makes the VF10 column the base; every other value uses VF9.
    return (settings.BASEPRICE == 2 ? settings.VF10 : settings.VF9) + " (+/-) Markup Rate";
}

std::array<std::string, 6> sellNames(const SetRecord& settings) {
    return {settings.VF1, settings.VF2, settings.VF3, settings.VF4, settings.VF5, settings.VF6};
}

std::array<std::string, 3> sellFromEntries(const SetRecord& settings) {
    return {"(" + settings.VF1 + " - Tax) Less", settings.VF9 + " Less", settings.VF10 + " Plus"};
}

SettingsFlags settingsFlagsOf(const std::string& dbSettings) {
    SettingsFlags flags{};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = flagAt(dbSettings, static_cast<int>(i) + 1);
    return flags;
}

// Each flag is clamped to 0-9 so every position stays one character: 12 writes '9' and -1 writes
// '0'.
std::string settingsFlagsText(const SettingsFlags& flags) {
    std::string text;
    for (const int flag : flags)
        text += static_cast<char>('0' + std::clamp(flag, 0, 9));
    return text;
}

bool saveMarkupSettings(store::RecordTable<SetRecord>& settings, const SetRecord& opened,
                        const std::string& dbSettings, store::Status& status) {
    // When the hold fails, its status is returned to the caller and the record is neither compared
    // nor written.
    status = settings.hold();
    if (!status) return false;
    SetRecord stored = settings.record;
    // The form shows BASEPRICE 0 as 1; compare the record as it was read.
    if (stored.BASEPRICE == 0) stored.BASEPRICE = 1;
    if (!(stored == opened)) {
        // Nothing will be written, so the hold is released, and settings.record keeps the stored
        // values.
        settings.release();
        return false;
    }
    settings.record.DBSETTINGS = dbSettings;
    status = settings.put();
    return status.ok();
}

} // namespace core
