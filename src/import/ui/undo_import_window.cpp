/*
 * Lists the import log of one price file and undoes an import from it, and when the file is opened
 * offers to undo this station's unfinished imports. The window loads the log into a read-only
 * table, and undoHighlighted confirms before handing the highlighted ID to undoImportAsking. That
 * function runs the undo once without force; if parts changed since the import and the user
 * agrees, it runs again with force, then refreshes the enclosing main frame's catalogues and
 * reports. Each log read and each undo opens its own TableContext on the price file. Both entry
 * points are reached through procedures registered by name.
 */
#include "import/ui/undo_import_window.h"

#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "frame/ui/main_app_frame.h"
#include "import/engine/import_log.h"
#include "import/engine/import_run.h"
#include "import/ui/import_progress.h"
#include "import/ui/price_jumps_window.h"
#include "pricefile/price_file.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QVBoxLayout>

namespace importui {
namespace {

const QString kProcedure = QStringLiteral("UndoImport");
// The most changed part codes a message names; the rest are only counted.
constexpr std::size_t kPartsNamed = 20;

// Puts each code on its own line, up to kPartsNamed; e.g. 25 codes give 20 lines and "... and 5
// more".
std::string partList(const std::vector<std::string>& codes) {
    std::string text;
    for (std::size_t i = 0; i < std::min(codes.size(), kPartsNamed); ++i)
        text += "\n" + codes[i];
    if (codes.size() > kPartsNamed)
        text += "\n... and " + std::to_string(codes.size() - kPartsNamed) + " more";
    return text;
}

// Walks up from `parent` to the first MainAppFrame and has it refresh its catalogues; when there
// is none, nothing happens.
void refreshCatalogues(QWidget* parent) {
    for (QWidget* widget = parent; widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<coreui::MainAppFrame*>(widget))
            return frame->refreshCatalogues();
}

} // namespace

UndoImportWindow::UndoImportWindow(const QString& priceFile, QWidget* parent)
    : QDialog(parent), m_priceFile(priceFile), m_list(new QTableWidget(0, 7)) {
    setObjectName(kProcedure);
    setWindowTitle("Undo an Import - " + priceFile);
    auto* layout = new QVBoxLayout(this);
    m_list->setObjectName("imports");
    m_list->setHorizontalHeaderLabels(
        {"ID", "State", "Started", "Source", "Added", "Replaced", "Station"});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* undo = new QPushButton("&Undo");
    undo->setObjectName("undo");
    auto* jumps = new QPushButton("Price &Changes...");
    jumps->setObjectName("priceChanges");
    jumps->setToolTip("The list and cost prices the highlighted import moved most");
    auto* close = new QPushButton("Close");
    buttons->addStretch();
    buttons->addWidget(jumps);
    buttons->addWidget(undo);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(undo, &QPushButton::clicked, this, &UndoImportWindow::undoHighlighted);
    connect(jumps, &QPushButton::clicked, this, &UndoImportWindow::showPriceChanges);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 320);
    // Comes after resize, so a stored geometry replaces the default size.
    coreui::WindowGeometry::restore(this, kProcedure);
    reload();
}

UndoImportWindow::~UndoImportWindow() {
    coreui::WindowGeometry::store(this, kProcedure);
}

// Rebuilds every row from a fresh read of the log, one per entry in the order entries() gives, and
// highlights the first so Undo and Price Changes have a target.
void UndoImportWindow::reload() {
    core::TableContext context;
    core::PriceFile file(context, m_priceFile.toStdString());
    import::ImportLog log(context, file.CAT);
    const auto entries = log.entries();
    m_list->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const auto& entry = entries[static_cast<std::size_t>(row)];
        const QStringList cells = {QString::number(entry.ID),
                                   QString::fromStdString(log.shownState(entry)),
                                   QString::fromStdString(entry.STARTED),
                                   QString::fromStdString(entry.SOURCE),
                                   QString::number(entry.ADDED),
                                   QString::number(entry.REPLACED),
                                   QString::fromStdString(entry.STATION)};
        for (int column = 0; column < cells.size(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    if (!entries.empty()) m_list->selectRow(0);
}

void UndoImportWindow::showPriceChanges() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    // Column 0 holds the import ID.
    PriceJumpsWindow(m_priceFile, m_list->item(row, 0)->text().toInt(), this).exec();
}

// An undo deletes parts and overwrites prices: it goes ahead only when the user,
// told which import and which price file, says so.
void UndoImportWindow::undoHighlighted() {
    const int row = m_list->currentRow();
    if (row < 0) return;
    // Reads a cell of the highlighted row: 0 is the ID, 2 the start, 3 the source, 4 the added and
    // 5 the replaced count.
    const auto cell = [this, row](int column) { return m_list->item(row, column)->text(); };
    const QString question =
        QString("Undo import %1 of %2 (%3) into %4?\n\nThe %5 parts it added are deleted and "
                "the %6 parts it replaced get back what they held before it.")
            .arg(cell(0), cell(3), cell(2), QFileInfo(m_priceFile).fileName(), cell(4), cell(5));
    // Any answer but Yes returns without undoing.
    if (runtime::showMessage({"Undo Import", question.toStdString(), runtime::Yes | runtime::No,
                              runtime::No, runtime::Icon::Question}) != runtime::Yes)
        return;
    undoImportAsking(m_priceFile, cell(0).toInt(), this);
    // Rereads the log so the undone import shows its new state.
    reload();
}

namespace {

// Undoes import `id` on a worker thread, over its own connection, with the progress
// window; a cancel stops after the parts already put back.
store::Status undoWithProgress(const QString& priceFile, int id, bool force,
                               import::ImpLogRecord& undone,
                               store::ChangeJournal::UndoOutcome& outcome, QWidget* parent) {
    // Set inside the work lambda and returned once runWithProgress has come back.
    store::Status status;
    runWithProgress(
        {"Undo Import", "Parts put back"},
        [&](const import::ProgressCallback& progress) {
            core::TableContext context;
            core::PriceFile file(context, priceFile.toStdString());
            import::ImportLog log(context, file.CAT);
            status = log.undo(id, force, undone, outcome,
                              [&progress](std::int64_t done, std::int64_t total) {
                                  // Turns the undo's counts into a percentage, e.g. 30 of 120
                                  // gives 25; a total of 0 shows 100. The callback's result is
                                  // handed back to log.undo.
                                  return progress(import::ImportProgress{
                                      done, static_cast<int>(total ? done * 100 / total : 100)});
                              });
        },
        parent);
    return status;
}

} // namespace

bool undoImportAsking(const QString& priceFile, int id, QWidget* parent) {
    import::ImpLogRecord undone;
    store::ChangeJournal::UndoOutcome outcome;
    // First pass without force; the question below treats the parts in outcome.changedSince as not
    // yet put back.
    store::Status status = undoWithProgress(priceFile, id, false, undone, outcome, parent);
    // The question comes only after a first pass that succeeded and was not cancelled; Yes reruns
    // the undo with force.
    if (status && !outcome.stopped && !outcome.changedSince.empty() &&
        runtime::showMessage(
            {"Undo Import",
             std::to_string(outcome.changedSince.size()) +
                 " parts were changed after the import:" + partList(outcome.changedSince) +
                 "\n\nPut them back as they were before the import as well?",
             runtime::Yes | runtime::No, runtime::No, runtime::Icon::Question}) == runtime::Yes) {
        // Cleared so the counts reported afterwards come from the forced pass alone.
        outcome = {};
        status = undoWithProgress(priceFile, id, true, undone, outcome, parent);
    }
    // Runs whatever the result, so the catalogues show any parts already written.
    refreshCatalogues(parent);
    if (status.code == store::kAccessDenied) { // still running: nothing was written
        runtime::showMessage({"Undo Import", status.text + ".", runtime::Ok, runtime::Ok,
                              runtime::Icon::Information});
        return false;
    }
    if (!status) {
        runtime::showMessage({"Undo Import", "Error: " + status.text, runtime::Ok});
        return false;
    }
    // restored + removed counts the parts handled before the cancel; e.g. 40 put back and 10
    // deleted report 50.
    if (outcome.stopped)
        runtime::showMessage({"Undo Import",
                              "The undo was cancelled after " +
                                  std::to_string(outcome.restored + outcome.removed) +
                                  " parts; undo the import again to finish it.",
                              runtime::Ok});
    else
        runtime::showMessage(
            {"Undo Import",
             "Import " + std::to_string(id) + " undone: " + std::to_string(outcome.removed) +
                 " parts deleted, " + std::to_string(outcome.restored) + " parts put back.",
             runtime::Ok, runtime::Ok, runtime::Icon::Information});
    // True only when the log record comes back in state "undone"; any other state gives false.
    return undone.STATE == "undone";
}

// Only entries from this machine's host name that the log calls unfinished are offered, each with
// its own question and Yes preferred; No closes the entry through markFailed.
void checkUnfinishedImport(const QString& priceFile, QWidget* parent) {
    core::TableContext context;
    core::PriceFile file(context, priceFile.toStdString());
    import::ImportLog log(context, file.CAT);
    const std::string station = QSysInfo::machineHostName().toStdString();
    for (const auto& entry : log.entries()) {
        if (entry.STATION != station || !log.unfinished(entry)) continue;
        const runtime::Button answer = runtime::showMessage(
            {"Import Not Finished",
             "An import into this price file did not finish: " +
                 std::to_string(entry.ADDED + entry.REPLACED) +
                 " parts were written.\n\nYes undoes it; No keeps what it wrote.",
             runtime::Yes | runtime::No, runtime::Yes, runtime::Icon::Question});
        if (answer == runtime::Yes)
            undoImportAsking(priceFile, entry.ID, parent);
        else
            log.markFailed(entry.ID);
    }
}

void registerUndoImportProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // With no price file open there is no log to list, so the user is told to open one.
    registry.add(kProcedure, [](QWidget* frame, const QString& priceFile) {
        if (priceFile.isEmpty()) {
            runtime::showMessage({"Undo Import",
                                  "Open the price file whose import you want to undo first.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Information});
            return;
        }
        UndoImportWindow(priceFile, frame).exec();
    });
    registry.add("CheckUnfinishedImport", [](QWidget* frame, const QString& priceFile) {
        checkUnfinishedImport(priceFile, frame);
    });
}

} // namespace importui
