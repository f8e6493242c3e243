#pragma once

#include "documents/order_transfer.h"

#include <QString>
#include <functional>

class QWidget;

namespace documentsui {

using Transfer = std::function<documents::TransferOutcome(
    core::TableContext& context, const linked::ActiveLink& link,
    const documents::TransferProgress& progress)>;

// Runs a transfer to the linked program behind the progress window `progressText`,
// then says "Process Completed" or why nothing was written.
void runTransfer(const QString& progressText, const Transfer& transfer, QWidget* parent);

} // namespace documentsui
