/*
 * Registers the "BrowseEstimates" procedure and builds its browse window. The window lists
 * estimates from ESH_FILE in document number order, with number, short date, customer name,
 * description and total. Insert and change requests go to runEstimateForm with the browse's own
 * table context and open estimates table, so the form edits the highlighted record. Print passes
 * the highlighted estimate's number to the "PrintEstimate" procedure, and the transfer button
 * exports a copy of the highlighted estimate through runTransfer. Both registrations end in the
 * same browse, and only the list form passes tagged part codes.
 */
#include "documents/ui/estimate_windows.h"

#include "documents/document_contacts.h"
#include "documents/estimate_transfer.h"
#include "documents/ui/document_text.h"
#include "documents/ui/estimate_form.h"
#include "documents/ui/transfer_run.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <memory>

namespace documentsui {
namespace {

using documents::EshRecord;

std::vector<coreui::BrowseColumn<EshRecord>>
estimateColumns(std::shared_ptr<documents::DocumentContacts> customers) {
    std::vector<coreui::BrowseColumn<EshRecord>> columns = {
        {"Doc No", [](const EshRecord& e) { return QString::number(e.DOCNO.toScaled(0)); }, "@n_7"},
        {"Date",
         [](const EshRecord& e) {
             // A ten-character date loses its characters 6 and 7, so dd/mm/yyyy shows as dd/mm/yy;
             // a date of any other length is shown whole.
             const std::string date = runtime::formatDate(e.DATE);
             // dd/mm/yy
             return QString::fromStdString(date.size() == 10 ? date.substr(0, 6) + date.substr(8)
                                                             : date);
         },
         "@s8"},
        {"Customer",
         [customers](const EshRecord& e) {
             // The lambda holds its own copy of the shared pointer, so the contacts stay alive as
             // long as the column does; the name is cut to 35 characters to fit "@s35".
             return QString::fromStdString(customers->find(e.CUSTID).name.substr(0, 35));
         },
         "@s35"},
        {"Description",
         [](const EshRecord& e) { return QString::fromStdString(e.DESC.substr(0, 40)); }, "@s40"},
        {"Total", [](const EshRecord& e) { return money(e.DOCTOTAL); }, kMoney}};
    return columns;
}

void browseEstimates(QWidget* parent, const QString& priceFile,
                     const std::vector<std::string>& tagged) {
    core::TableContext context;
    core::OpenedTable<EshRecord> estimates(context, core::systemTableName("ESH_FILE"),
                                           documents::eshLayout());
    const std::string path = priceFile.toStdString();
    // The contacts are held by a shared pointer because the customer column's lambda keeps a copy
    // beyond this statement.
    auto customers = std::make_shared<documents::DocumentContacts>(
        context, documents::DocumentContacts::Customers);
    // The context and table are captured by reference; both live until browse.exec() returns. The
    // path and tagged codes are copied.
    auto form = [&context, &estimates, path, tagged](core::FormRequest request, QWidget* owner) {
        // A finalised estimate is only looked at.
        const bool viewOnly = request == core::FormRequest::Change && estimates.record.STATUS == 1;
        return runEstimateForm(context, estimates, path, tagged, request, viewOnly, owner);
    };
    coreui::BrowseSetup<EshRecord> setup{
        "BrowseEstimates", "Browse Estimates",         "Doc No Order",
        "K_DOCNO",         estimateColumns(customers), form};
    coreui::RecordBrowse<EshRecord> browse(context, estimates, std::move(setup), parent);
    // Prints only when a row is highlighted, passing the document number with no decimals.
    browse.addButton("&Print", "print", [&browse, &estimates] {
        if (browse.highlighted())
            coreui::ProcedureRegistry::instance().run(
                "PrintEstimate", &browse, QString::number(estimates.record.DOCNO.toScaled(0)));
    });
    browse.addButton("Transfer to KORVO", "transfer", [&browse, &estimates, path] {
        if (!browse.highlighted()) return;
        // The highlighted estimate is copied so the transfer works on a fixed record; the worker
        // lambda holds this copy by reference, which is valid while this handler runs.
        const EshRecord estimate = estimates.record;
        runTransfer(
            "Exporting Estimate to KORVO",
            {"Estimate " + std::to_string(estimate.DOCNO.toScaled(0)), "job"},
            [&estimate, &path](core::TableContext& worker, const linked::ActiveLink& link,
                               const documents::TransferProgress& progress) {
                return documents::transferEstimate(worker, estimate, path, link, progress);
            },
            &browse);
    });
    // Blocks until the browse closes, so the context, tables and contacts declared above outlive
    // every form and button action.
    browse.exec();
}

} // namespace

void registerEstimateWindows() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // As a plain procedure, the single argument is the price file and there are no tagged codes.
    registry.add("BrowseEstimates", [](QWidget* parent, const QString& priceFile) {
        browseEstimates(parent, priceFile, {});
    });
    // As a list procedure, argument 0 is the price file and each later argument is a tagged part
    // code; value(0) gives an empty QString when the list is empty.
    registry.addList("BrowseEstimates", [](QWidget* parent, const QStringList& arguments) {
        std::vector<std::string> codes;
        for (qsizetype i = 1; i < arguments.size(); ++i)
            codes.push_back(arguments[i].toStdString());
        browseEstimates(parent, arguments.value(0), codes);
    });
}

} // namespace documentsui
