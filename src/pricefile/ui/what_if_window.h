#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialogButtonBox;
class QWidget;

namespace core {
struct WhatIfAssumptions;
}

namespace coreui {

// The change a form holds, taken from its entries; none when an entry was refused
// (the form has told the user).
using WhatIfEntries = std::function<std::optional<core::WhatIfAssumptions>()>;

// Puts "&What If..." beside a form's OK: it prices the form's change over the whole
// price file before anything is saved.
void addWhatIfButton(QDialogButtonBox* buttons, const QString& priceFile,
                     const WhatIfEntries& entries);

// Prices the change on a worker thread (progress, cancel), then shows what it does.
void showWhatIf(const QString& priceFile, const core::WhatIfAssumptions& assumptions,
                QWidget* parent);

} // namespace coreui
