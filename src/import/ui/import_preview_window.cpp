/*
 * Builds a modal summary of an import::ImportPreview: a wrapped line of counts, one red bold label
 * per warning, and a read-only five-column table of the largest price changes, with Start Import
 * and Close wired to accept and reject. The default size is set first and the geometry saved under
 * the "ImportPreview" key is restored over it, so a size the user chose wins; the destructor
 * stores the geometry again under the same key.
 */
#include "import/ui/import_preview_window.h"

#include "forms/ui/picture_text.h"
#include "forms/ui/window_geometry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace importui {
namespace {
// One key serves as the object name and for both geometry calls, so what is stored is what is
// restored.
const QString kProcedure = QStringLiteral("ImportPreview");
}

ImportPreviewWindow::ImportPreviewWindow(const import::ImportPreview& preview, QWidget* parent)
    : QDialog(parent), m_changes(new QTableWidget(0, 5)) {
    setObjectName(kProcedure);
    setWindowTitle("Import Preview");
    auto* layout = new QVBoxLayout(this);
    // Added, skipped and read come from preview.counts while changed and unchanged are fields of
    // the preview itself; the arguments fill %1 to %5 in order.
    auto* summary = new QLabel(QString("The import would add %1 parts, change %2, leave %3 "
                                       "unchanged and skip %4 (of %5 records read).")
                                   .arg(preview.counts.added)
                                   .arg(preview.changed)
                                   .arg(preview.unchanged)
                                   .arg(preview.counts.skipped)
                                   .arg(preview.counts.read));
    summary->setObjectName("summary");
    summary->setWordWrap(true);
    layout->addWidget(summary);
    for (const auto& warning : preview.warnings) {
        auto* label = new QLabel("Warning: " + QString::fromStdString(warning));
        label->setObjectName("warning");
        label->setWordWrap(true);
        label->setStyleSheet("color: #b00000; font-weight: bold");
        layout->addWidget(label);
    }
    layout->addWidget(new QLabel("Largest price changes:"));
    m_changes->setObjectName("changes");
    m_changes->setHorizontalHeaderLabels({"Code", "Field", "Now", "After", "Change %"});
    m_changes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_changes->verticalHeader()->hide();
    m_changes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_changes->horizontalHeader()->setStretchLastSection(true);
    // One row per entry of preview.largest, in the order given; an empty list leaves only the
    // headers.
    m_changes->setRowCount(static_cast<int>(preview.largest.size()));
    for (int row = 0; row < m_changes->rowCount(); ++row) {
        const auto& change = preview.largest[static_cast<std::size_t>(row)];
        const QStringList cells = {
            QString::fromStdString(change.code),
            QString::fromStdString(import::destinationName(change.destination)),
            coreui::pictureText(change.before, "@n-12.2"),
            coreui::pictureText(change.after, "@n-12.2"),
            coreui::pictureText(change.percent, "@n-10.1")};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The three number columns (Now, After, Change %) are right-aligned so their digits
            // line up.
            if (column >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_changes->setItem(row, column, item);
        }
    }
    layout->addWidget(m_changes, 1);
    auto* buttons = new QHBoxLayout;
    auto* start = new QPushButton("&Start Import");
    start->setObjectName("startImport");
    auto* close = new QPushButton("Close");
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Default size only; the restore that follows replaces it when a geometry was stored under
    // kProcedure.
    resize(620, 480);
    coreui::WindowGeometry::restore(this, kProcedure);
}

ImportPreviewWindow::~ImportPreviewWindow() {
    coreui::WindowGeometry::store(this, kProcedure);
}

} // namespace importui
