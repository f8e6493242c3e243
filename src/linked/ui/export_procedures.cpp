/*
 * Registers the three user-interface procedures that export to the linked program. Each one finds
 * the active link and asks for the run's settings, with a dialog only for KORVO. It then runs the
 * export under a progress window through `runExport`, and `reportOutcome` shows a message unless
 * the run finished cleanly. The tagged export and the price update share `runStockExport`; the
 * catalogue export requires a KORVO link.
 */
#include "linked/ui/export_procedures.h"

#include "forms/ui/job_progress.h"
#include "forms/ui/procedure_registry.h"
#include "linked/stock_export.h"
#include "linked/ui/stock_defaults_window.h"
#include "pricefile/price_file.h"
#include "runtime/messages.h"

#include <QStringList>
#include <functional>

namespace linkedui {
namespace {

using linked::StockRun;

// The settings a run starts from: the link's choices and the price file's supplier.
linked::ExportSettings defaultsFor(const linked::ActiveLink& link, const QString& priceFile) {
    // The price file is opened only to read its SET record for the defaults.
    core::TableContext context;
    core::PriceFile file(context, priceFile.toStdString());
    return linked::exportDefaults(link.definition, file.SET.record, priceFile.toStdString());
}

// KORVO asks for the run's settings; Torquely has none to ask. Nullopt when cancelled.
std::optional<linked::ExportSettings> askSettings(linked::DefaultsMode mode,
                                                  const linked::ActiveLink& link,
                                                  const QString& priceFile, QWidget* parent) {
    linked::ExportSettings settings = defaultsFor(link, priceFile);
    if (!linked::isKorvo(link.definition)) return settings;
    StockDefaultsWindow window(mode, link, settings, parent);
    // A window that could not load its data is treated like a cancel: no run takes place.
    if (!window.loaded() || window.exec() != QDialog::Accepted) return std::nullopt;
    return window.settings();
}

// What the run did, when it was not simply done: a stop, a failure, records refused.
void reportOutcome(const linked::ExportOutcome& outcome) {
    const linked::ExportCounts& counts = outcome.counts;
    // Only the added and updated counts appear in the messages; unchanged and skipped parts are
    // not reported.
    const std::string written =
        std::to_string(counts.added) + " added and " + std::to_string(counts.updated) + " updated";
    // An error comes first, then refused records, then a stop. A clean run shows nothing here,
    // because the progress window shows its completion text instead.
    if (!outcome.error.empty()) {
        runtime::showMessage({"Export Error",
                              outcome.error + "\nThe linked files hold " + written + ".",
                              runtime::Ok, runtime::Ok, runtime::Icon::Critical});
    } else if (!outcome.writeErrors.empty()) {
        std::string text = std::to_string(outcome.writeErrors.size()) +
                           " records could not be written (" + written + "):";
        // At most the first ten refused records are listed; the count in front of the list gives
        // the total.
        for (std::size_t i = 0; i < outcome.writeErrors.size() && i < 10; ++i)
            text += "\n" + outcome.writeErrors[i];
        runtime::showMessage(
            {"Export Error", text, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
    } else if (outcome.cancelled) {
        runtime::showMessage({"Processing Records",
                              "Stopped after " + std::to_string(counts.read) +
                                  " parts: " + written + ", which the linked program keeps.",
                              runtime::Ok, runtime::Ok, runtime::Icon::Information});
    }
}

using ExportJob = std::function<linked::ExportOutcome(const linked::ExportProgress&)>;

// Runs `job` under the progress window, which names the part in hand when `showPart`
// and says "Process Completed" when the run did all its work.
linked::ExportOutcome runExport(const QString& text, bool showPart, const ExportJob& job,
                                QWidget* parent) {
    // `outcome` is filled inside the job and returned once `runToCompletion` comes back. The
    // lambda returns true only when there was no error, no refused record and no stop.
    linked::ExportOutcome outcome;
    coreui::runToCompletion(
        {"Processing Records", text, "Process Completed"},
        [&](const coreui::JobProgress& progress, const coreui::JobStatus& status) {
            outcome = job([&](long long done, int percent, const std::string& part) {
                // Only the catalogue export passes `showPart` as true. The stock runs show no part
                // code.
                if (showPart) status(" Processing 1 " + QString::fromStdString(part));
                // The progress window's answer becomes the `ExportProgress` result, so false stops
                // the run after the part in hand.
                return progress(done, percent);
            });
            return outcome.error.empty() && outcome.writeErrors.empty() && !outcome.cancelled;
        },
        parent);
    return outcome;
}

QString programName(const linked::ActiveLink& link) {
    return QString::fromStdString(link.definition.PROG_NAME);
}

void runStockExport(StockRun run, const QString& priceFile, const std::vector<std::string>& codes,
                    QWidget* parent) {
    const auto link = linked::activeLink();
    // No active link, or a link without a stock file, returns without a message.
    if (!link || !link->files.stockFile()) return;
    const auto mode =
        run == StockRun::Export ? linked::DefaultsMode::Export : linked::DefaultsMode::PriceUpdate;
    const auto settings = askSettings(mode, *link, priceFile, parent);
    if (!settings) return;
    const QString text = run == StockRun::Export
                             ? "Exporting Tagged Item to " + programName(*link)
                             : "Updating " + programName(*link) + " Stock Prices";
    reportOutcome(runExport(
        text, false,
        [&](const linked::ExportProgress& progress) {
            return linked::exportStock(priceFile.toStdString(), *link, *settings, run, codes,
                                       progress);
        },
        parent));
}

void runCatalogueExport(QWidget* parent, const QString& priceFile) {
    const auto link = linked::activeKorvoLink();
    if (!link) return;
    const auto settings =
        askSettings(linked::DefaultsMode::CatalogueExport, *link, priceFile, parent);
    if (!settings) return;
    reportOutcome(runExport(
        "Exporting to Korvo Catalog", true,
        [&](const linked::ExportProgress& progress) {
            return linked::exportKorvoCatalogue(priceFile.toStdString(), link->files, *settings,
                                                progress);
        },
        parent));
}

} // namespace

void registerExportProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // `arguments[0]` is the price file and the rest are part codes. A list holding only the price
    // file runs nothing.
    registry.addList("ExportTaggedParts", [](QWidget* parent, const QStringList& arguments) {
        if (arguments.isEmpty()) return;
        std::vector<std::string> codes;
        for (qsizetype i = 1; i < arguments.size(); ++i)
            codes.push_back(arguments[i].toStdString());
        if (!codes.empty()) runStockExport(StockRun::Export, arguments[0], codes, parent);
    });
    registry.add("UpdateLinkedPrices", [](QWidget* parent, const QString& priceFile) {
        runStockExport(StockRun::PriceUpdate, priceFile, {}, parent);
    });
    registry.add("KorvoCatalogExport", runCatalogueExport);
}

} // namespace linkedui
