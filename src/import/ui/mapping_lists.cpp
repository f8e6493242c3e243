/*
 * Sets up the wizard's two mapping tables and carries a drag from the source list to the
 * destination list as plain text. SourceList puts the dragged row's number, padded to three
 * characters, in front of its description. DestinationList accepts only text drags, reads the
 * number back from those three characters and passes it, with the row under the cursor, to its
 * onDrop callback.
 */
#include "import/ui/mapping_lists.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

namespace importui {
namespace {

// Columns as wide as their texts and headings, on one line each; `stretched` takes
// the room that is left.
void listLook(QTableWidget* list, int stretched) {
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    QHeaderView* header = list->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Set after the general ResizeToContents, so this one column stretches while every other
    // column keeps its contents width.
    header->setSectionResizeMode(stretched, QHeaderView::Stretch);
}

} // namespace

SourceList::SourceList() : QTableWidget(0, 2) {
    setObjectName("sourceList");
    setHorizontalHeaderLabels({"No.", "Source File Field"});
    listLook(this, 1);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

QMimeData* SourceList::mimeData(const QList<QTableWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    const int row = items.first()->row();
    auto* dragged = new QMimeData;
    // The number is right-aligned in a field of three, so number 7 with description "Code" becomes
    // "  7Code"; dropEvent relies on this width when it cuts off the first three characters.
    dragged->setText(QString("%1").arg(item(row, 0)->text(), 3) + item(row, 1)->text());
    return dragged;
}

DestinationList::DestinationList() : QTableWidget(0, 4) {
    setObjectName("destinationList");
    setHorizontalHeaderLabels({"Existing Field", "Source File Field", "Override", "No."});
    listLook(this, 1);
    setAcceptDrops(true);
    // A drop lands on the viewport of the scroll area, so the viewport must accept drops as well
    // as the table.
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void DestinationList::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void DestinationList::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void DestinationList::dropEvent(QDropEvent* event) {
    bool ok = false;
    // trimmed removes the padding; toInt sets ok to false when the first three characters are not
    // a number, as with text dragged in from elsewhere.
    const int source = event->mimeData()->text().left(3).trimmed().toInt(&ok);
    const int row = rowAt(event->position().toPoint().y());
    // A drop below the last row gives rowAt -1. Such a drop, a bad number or a missing callback
    // leaves the event unaccepted and maps nothing.
    if (!ok || row < 0 || !onDrop) return;
    onDrop(source, row);
    event->acceptProposedAction();
}

} // namespace importui
