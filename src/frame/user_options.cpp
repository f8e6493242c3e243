/*
 * Translates between the nine option check boxes and their one-character flags in the control
 * record's options string through a single table of positions. optionBoxesFrom and
 * writeOptionBoxes both walk that table, so a new box needs just one row. saveOptionBoxes writes
 * only when something changed, and does so under a hold on the record.
 */
#include "frame/user_options.h"

#include "pricefile/option_flags.h"

namespace core {
namespace {

struct Position {
    int number;
    bool UserOptionBoxes::*box;
    // Set for a box whose meaning is the opposite of its flag: it is checked when the flag is off.
    bool inverted;
};

constexpr Position kPositions[] = {{49, &UserOptionBoxes::disableTooltips, false},
                                   {50, &UserOptionBoxes::disablePrintPreview, true},
                                   {48, &UserOptionBoxes::hideMarkupScreen, false},
                                   {47, &UserOptionBoxes::alternativePartsScreen, false},
                                   {46, &UserOptionBoxes::hideUpdateLinkedPrices, false},
                                   {6, &UserOptionBoxes::noHeaderDetails, false},
                                   {7, &UserOptionBoxes::noStockCodes, false},
                                   {8, &UserOptionBoxes::noLineAmounts, false},
                                   {9, &UserOptionBoxes::noGstOnLines, false}};

} // namespace

UserOptionBoxes optionBoxesFrom(const std::string& options) {
    UserOptionBoxes boxes;
    for (const Position& p : kPositions)
        boxes.*p.box = (flagAt(options, p.number) == 1) != p.inverted;
    return boxes;
}

void writeOptionBoxes(const UserOptionBoxes& boxes, std::string& options) {
    for (const Position& p : kPositions)
        setFlagAt(options, p.number, (boxes.*p.box != p.inverted) ? 'Y' : 'N');
}

store::Status saveOptionBoxes(store::RecordTable<CtlRecord>& ctl, const UserOptionBoxes& opened,
                              const UserOptionBoxes& edited) {
    // Nothing changed in the dialog, so success is returned without touching the record.
    if (opened == edited) return {};
    if (store::Status held = ctl.hold(); !held) return held;
    // The held record already matches the edited boxes, so the hold is released without a write.
    if (optionBoxesFrom(ctl.record.OPTIONS) == edited) {
        ctl.release();
        return {};
    }
    writeOptionBoxes(edited, ctl.record.OPTIONS);
    return ctl.put();
}

} // namespace core
