/*
 * Shows the list and cost changes of one import that moved by more than a per cent the user sets.
 * The constructor builds the window, takes the starting per cent from the program ini, reads every
 * change once through load and shows them with showAbove. Each later change of the spin box reruns
 * showAbove on the stored list. The destructor writes the chosen per cent back under
 * History/ReportPercent.
 */
#include "import/ui/price_jumps_window.h"

#include "forms/ui/picture_text.h"
#include "forms/ui/window_geometry.h"
#include "import/engine/price_jumps.h"
#include "pricefile/app_paths.h"
#include "runtime/ini_file.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace importui {
namespace {

// Used both as the window's object name and as the key under which its geometry is stored and
// restored.
const QString kProcedure = QStringLiteral("PriceJumps");
constexpr const char* kPricePicture = "@n-14.2";

QString percentText(double percent) {
    // Infinity cannot be formatted by a picture: positive infinity is shown as "new price" and
    // negative infinity as "-".
    if (std::isinf(percent)) return percent > 0 ? "new price" : "-";
    return coreui::pictureText(percent, "@n-10.2");
}

} // namespace

PriceJumpsWindow::PriceJumpsWindow(const QString& priceFile, int importId, QWidget* parent)
    : QDialog(parent), m_priceFile(priceFile), m_importId(importId), m_heading(new QLabel),
      m_percent(new QDoubleSpinBox), m_list(new QTableWidget(0, 5)) {
    setObjectName(kProcedure);
    setWindowTitle("Price Changes - " + priceFile);
    auto* layout = new QVBoxLayout(this);
    m_heading->setObjectName("heading");
    layout->addWidget(m_heading);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("List or cost rose or fell by more than"));
    m_percent->setObjectName("percent");
    m_percent->setRange(0, 1000);
    m_percent->setDecimals(1);
    m_percent->setSuffix(" %");
    m_percent->setValue(import::reportedJumpPercent(core::appPaths().programIni));
    row->addWidget(m_percent);
    row->addStretch();
    layout->addLayout(row);
    m_list->setObjectName("jumps");
    m_list->setHorizontalHeaderLabels({"Code", "Price", "Old", "New", "%"});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The starting value was set before this connection, so showAbove does not run before load has
    // filled m_jumps.
    connect(m_percent, &QDoubleSpinBox::valueChanged, this, &PriceJumpsWindow::showAbove);
    resize(560, 420);
    // Comes after resize, so stored geometry, when there is any, replaces the default size.
    coreui::WindowGeometry::restore(this, kProcedure);
    load();
    showAbove(m_percent->value());
}

PriceJumpsWindow::~PriceJumpsWindow() {
    coreui::WindowGeometry::store(this, kProcedure);
    runtime::IniFile ini(core::appPaths().programIni);
    ini.set("History", "ReportPercent", QString::number(m_percent->value()).toStdString());
    (void)ini.save(); // a remembered choice only: nothing stored is lost without it
}

void PriceJumpsWindow::load() {
    // Fills m_entry and m_jumps. The status is kept so that showAbove can report the failure
    // whatever per cent is chosen.
    m_found = import::importPriceJumps(m_priceFile.toStdString(), m_importId, 0, m_entry, m_jumps);
}

void PriceJumpsWindow::showAbove(double percent) {
    // When reading failed, the heading shows the status text and the list stays empty.
    if (!m_found) {
        m_heading->setText(QString::fromStdString(m_found.text));
        m_list->setRowCount(0);
        return;
    }
    // partition_point requires m_jumps ordered by size, largest first. It returns the first change
    // whose size is not above the threshold, so count is the number strictly above it. For
    // example, with per cents 40, -25 and 10 and a threshold of 25, only 40 passes, since |-25| is
    // not above 25, and count is 1.
    const auto shown =
        std::partition_point(m_jumps.begin(), m_jumps.end(), [percent](const auto& jump) {
            return std::fabs(jump.percent) > percent;
        });
    const auto count = static_cast<int>(shown - m_jumps.begin());
    m_heading->setText(
        QString("Import %1 (%2), %3: %4 prices")
            .arg(m_entry.ID)
            .arg(QString::fromStdString(m_entry.SOURCE), QString::fromStdString(m_entry.STARTED))
            .arg(count));
    m_list->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const import::PriceJump& jump = m_jumps[static_cast<std::size_t>(row)];
        const QStringList cells = {
            QString::fromStdString(jump.code), jump.field == "LIST" ? "List" : "Cost",
            coreui::pictureText(jump.before, kPricePicture),
            coreui::pictureText(jump.after, kPricePicture), percentText(jump.percent)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Old, New and % are numbers, so they are right-aligned; Code and Price stay
            // left-aligned.
            if (column >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(row, column, item);
        }
    }
    // Run after all the cells are set, so the widths fit the rows now shown.
    m_list->resizeColumnsToContents();
}

} // namespace importui
