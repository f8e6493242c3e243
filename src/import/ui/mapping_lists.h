#pragma once

#include <QTableWidget>
#include <functional>

namespace importui {

// The wizard's list of source fields; a dragged row carries its number (three
// characters) followed by its description.
class SourceList : public QTableWidget {
public:
    SourceList();

protected:
    QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override;
};

// The wizard's list of destinations: a source dropped on a row maps it there.
class DestinationList : public QTableWidget {
public:
    DestinationList();
    // Called with the source number and the destination row of a drop.
    std::function<void(int source, int row)> onDrop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace importui
