/*
 * Runs a document transfer into the linked program: it checks that a link exists, asks the clerk
 * to confirm, runs the given transfer with tables of its own under a progress window, and then
 * reports the error or the number the linked program gave.
 */
#include "documents/ui/transfer_run.h"

#include "forms/ui/job_progress.h"
#include "runtime/messages.h"

namespace documentsui {

void runTransfer(const QString& progressText, const TransferNames& names, const Transfer& transfer,
                 QWidget* parent) {
    const auto link = linked::activeLink();
    if (!link) {
        runtime::showMessage({"PROCESS ERROR", "No linked program is set up.", runtime::Ok,
                              runtime::Ok, runtime::Icon::Warning});
        return;
    }
    const std::string program = link->definition.PROG_NAME;
    // Any answer but Yes stops before anything is written, and No is the default button.
    if (runtime::showMessage(
            {"Transfer to " + program,
             "Transfer " + names.document + " to " + program +
                 "?\n\nWhat is transferred cannot be taken back from " + program + ".",
             runtime::Yes | runtime::No, runtime::No, runtime::Icon::Question}) != runtime::Yes)
        return;
    // The lambda fills this through its capture by reference, and it is read afterwards to choose
    // the closing message.
    documents::TransferOutcome outcome;
    coreui::runWithProgress(
        {progressText, "Lines processed"},
        [&](const coreui::JobProgress& progress) {
            // The worker thread reads through tables of its own.
            core::TableContext context;
            outcome = transfer(context, *link, progress);
        },
        parent);
    if (!outcome.error.empty())
        runtime::showMessage(
            {outcome.errorTitle, outcome.error, runtime::Ok, runtime::Ok, runtime::Icon::Critical});
    else if (!outcome.cancelled)
        runtime::showMessage({"Process Completed",
                              "Process Completed\n\n" + names.document + " transferred to " +
                                  program + " as " + names.numberedAs + " " +
                                  std::to_string(outcome.linkedNumber),
                              runtime::Ok, runtime::Ok, runtime::Icon::Information});
}

} // namespace documentsui
