#pragma once

#include "documents/order_transfer.h"

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace documentsui {

using Transfer = std::function<documents::TransferOutcome(
    core::TableContext& context, const linked::ActiveLink& link,
    const documents::TransferProgress& progress)>;

// What a transfer is told by: the document ("Estimate 101") and what the linked
// program numbers it as ("job").
struct TransferNames {
    std::string document;
    std::string numberedAs;
};

// Asks first, naming the document and the linked program, since a transfer cannot be
// taken back; then runs it behind the progress window `progressText` and says what
// it made ("Estimate 101 transferred to KORVO as job 5123") or why nothing was written.
void runTransfer(const QString& progressText, const TransferNames& names, const Transfer& transfer,
                 QWidget* parent);

} // namespace documentsui
