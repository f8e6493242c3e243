#pragma once

namespace core {

// The check boxes of the Setup Options window and the CTL:OPTIONS positions
// they stand for.
struct UserOptionBoxes {
    bool disableTooltips = false;        // 49
    bool disablePrintPreview = false;    // 50, inverted
    bool hideMarkupScreen = false;       // 48
    bool alternativePartsScreen = false; // 47
    bool hideUpdateLinkedPrices = false; // 46
    bool noHeaderDetails = false;        // 6
    bool noStockCodes = false;           // 7
    bool noLineAmounts = false;          // 8
    bool noGstOnLines = false;           // 9

    bool operator==(const UserOptionBoxes&) const = default;
};

} // namespace core
