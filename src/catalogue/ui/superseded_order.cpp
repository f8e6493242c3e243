/*
 * Chooses the code the Order button sends. It asks about a replacement only when the highlighted
 * part has a SUPER code and its supersession chain reports it superseded.
 */
#include "catalogue/ui/superseded_order.h"

#include "catalogue/catalogue_browser.h"
#include "runtime/messages.h"

namespace coreui {

QString codeToOrder(core::CatalogueBrowser& browser) {
    const core::CatalogueRow* row = browser.current();
    if (!row) return {};
    const std::string code = row->part.CODE;
    if (row->part.SUPER.empty()) return QString::fromStdString(code);
    const core::SupersessionChain chain = browser.supersessionChain();
    if (!chain.superseded()) return QString::fromStdString(code);
    const core::SupersessionLink& latest = chain.current();
    std::string text = code + " is superseded: " + chain.describe() + "\n\nOrder " + latest.code +
                       " (" + latest.desc + ") instead?";
    // When the chain does not end at a current part, a warning is added to the question.
    if (chain.end != core::SupersessionChain::End::Current)
        text += "\n\nThe chain does not end at a part: check it before ordering.";
    // Yes, the default, orders the latest part; No orders the highlighted part itself; any other
    // answer returns empty, so nothing is ordered.
    switch (
        runtime::showMessage({"Superseded Part", text, runtime::Yes | runtime::No | runtime::Cancel,
                              runtime::Yes, runtime::Icon::Question})) {
    case runtime::Yes:
        return QString::fromStdString(latest.code);
    case runtime::No:
        return QString::fromStdString(code);
    default:
        return {};
    }
}

} // namespace coreui
