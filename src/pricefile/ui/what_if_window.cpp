/*
 * Prices a proposed change over a whole price file and shows the effect in a modal dialog. The
 * What If button asks the form's entries for assumptions. showWhatIf refuses out-of-bounds rates
 * and runs core::whatIf under a progress window. Unless the run was cancelled or failed, it opens
 * WhatIfWindow, which shows a headline count, an optional matrix-band note, the average and
 * largest change for each sell, and the parts that move most by sell 1. The dialog's geometry is
 * restored on open and stored on close under the procedure name.
 */
#include "pricefile/ui/what_if_window.h"

#include "forms/ui/job_progress.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/code_table_forms.h"
#include "pricefile/price_file.h"
#include "pricefile/standard_message.h"
#include "pricing/rate_bounds.h"
#include "pricing/what_if.h"
#include "runtime/messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace coreui {
namespace {

constexpr const char* kProcedure = "WhatIf";
constexpr const char* kMoneyPicture = "@n-14.2";
constexpr const char* kPercentPicture = "@n-9.2";

// Reads the sell names through its own table context. Blank names become "Sell n" by position, so
// a blank third name shows "Sell 3".
QStringList sellNames(const QString& priceFile) {
    core::TableContext context;
    core::PriceFile file(context, priceFile.toStdString());
    core::readSettings(file.SET);
    QStringList names;
    for (const std::string& name : core::sellNames(file.SET.record))
        names << QString::fromStdString(name).trimmed();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].isEmpty()) names[i] = QString("Sell %1").arg(i + 1);
    return names;
}

QTableWidget* table(const QString& name, const QStringList& headings, int rows) {
    auto* list = new QTableWidget(rows, static_cast<int>(headings.size()));
    list->setObjectName(name);
    list->setHorizontalHeaderLabels(headings);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// Numbers are right-aligned so amounts line up; pass false for codes and names.
void setCell(QTableWidget* list, int row, int column, const QString& text, bool number = true) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list->setItem(row, column, item);
}

class WhatIfWindow : public QDialog {
public:
    WhatIfWindow(const core::WhatIfSummary& summary, const QStringList& sells, QWidget* parent)
        : QDialog(parent) {
        setObjectName(kProcedure);
        setWindowTitle("What If");
        auto* layout = new QVBoxLayout(this);
        auto* heading = new QLabel(
            QString("%1 of %2 parts would change price").arg(summary.changed).arg(summary.parts));
        heading->setObjectName("changed");
        heading->setStyleSheet("font-weight: bold");
        layout->addWidget(heading);
        if (summary.inMatrixBands > 0) layout->addWidget(matrixBandsNote(summary));
        layout->addWidget(sellTable(summary, sells));
        layout->addWidget(new QLabel("The parts that move most"));
        layout->addWidget(moverTable(summary, sells.front()));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
        resize(560, 520);
        // Restoring after the default resize lets a stored size and position win over 560x520.
        WindowGeometry::restore(this, kProcedure);
    }
    // Storing in the destructor records the geometry however the dialog is closed.
    ~WhatIfWindow() override { WindowGeometry::store(this, kProcedure); }

private:
    // Why a markup change moves fewer parts than the code has: the matrix decides theirs.
    static QLabel* matrixBandsNote(const core::WhatIfSummary& summary) {
        auto* note = new QLabel(QString("%1 %2: their cost falls in matrix bands, whose rates "
                                        "apply in place of the markup code's")
                                    .arg(summary.inMatrixBands)
                                    .arg(summary.inMatrixBands == 1 ? "part" : "parts"));
        note->setObjectName("matrixBands");
        note->setWordWrap(true);
        return note;
    }

    // Always six rows, one per sell, so sells must hold at least six names.
    static QTableWidget* sellTable(const core::WhatIfSummary& summary, const QStringList& sells) {
        auto* list = table("sells", {"Sell (inc Tax)", "Average Change", "Largest Change"}, 6);
        for (int row = 0; row < 6; ++row) {
            const auto sell = static_cast<std::size_t>(row);
            setCell(list, row, 0, sells[row], false);
            setCell(list, row, 1, pictureText(summary.meanChange[sell], kMoneyPicture));
            setCell(list, row, 2, pictureText(summary.largestChange[sell], kMoneyPicture));
        }
        list->resizeColumnsToContents();
        // Caps the height at the rows plus the header and a few pixels, so this table does not
        // grow and the extra space goes elsewhere.
        list->setMaximumHeight(list->verticalHeader()->length() +
                               list->horizontalHeader()->height() + 4);
        return list;
    }

    static QTableWidget* moverTable(const core::WhatIfSummary& summary, const QString& sellOne) {
        auto* list = table("movers", {"Code", "Old " + sellOne, "New " + sellOne, "%"},
                           static_cast<int>(summary.movers.size()));
        int row = 0;
        for (const core::PriceMove& move : summary.movers) {
            setCell(list, row, 0, QString::fromStdString(move.code), false);
            setCell(list, row, 1, pictureText(move.before, kMoneyPicture));
            setCell(list, row, 2, pictureText(move.after, kMoneyPicture));
            setCell(list, row, 3, pictureText(move.percent, kPercentPicture));
            ++row;
        }
        list->resizeColumnsToContents();
        return list;
    }
};

} // namespace

void showWhatIf(const QString& priceFile, const core::WhatIfAssumptions& assumptions,
                QWidget* parent) {
    // Out-of-bounds rates stop here, before any pricing. The problem text is shown with a full
    // stop added.
    if (const std::string problem = core::rateProblem(assumptions); !problem.empty()) {
        runtime::showMessage({"What If", problem + ".", runtime::Ok});
        return;
    }
    core::WhatIfSummary summary;
    // summary is captured by reference and filled by the job. The window is built only after
    // runWithProgress returns.
    runWithProgress(
        {"What If", "Parts priced"},
        [&](const JobProgress& progress) {
            summary = core::whatIf(priceFile.toStdString(), assumptions, progress);
        },
        parent);
    // A cancelled run shows nothing. A failed one shows standard message 35 with the store error
    // and the file path.
    if (summary.cancelled) return;
    if (!summary.status) {
        core::standardMessage(35, {core::errorItem(summary.status), priceFile.toStdString()});
        return;
    }
    // The window is a stack object run modally, so its destructor stores the geometry as soon as
    // exec returns.
    WhatIfWindow(summary, sellNames(priceFile), parent).exec();
}

void addWhatIfButton(QDialogButtonBox* buttons, const QString& priceFile,
                     const WhatIfEntries& entries) {
    auto* button = buttons->addButton("&What If...", QDialogButtonBox::ActionRole);
    button->setObjectName("whatIf");
    button->setToolTip("What this change does to the prices of every part, before it is saved");
    // priceFile and entries are copied into the lambda, and with buttons as the context the
    // connection ends with the box. When entries() yields none, the form has already reported the
    // refused entry, so nothing more happens.
    QObject::connect(button, &QPushButton::clicked, buttons, [buttons, priceFile, entries] {
        if (const auto assumptions = entries())
            showWhatIf(priceFile, *assumptions, buttons->window());
    });
}

} // namespace coreui
