#pragma once

#include "import/engine/import_preview.h"

#include <QDialog>

class QTableWidget;

namespace importui {

// "Import Preview": what the import would add, change, leave and skip, its largest
// price changes and its warnings, before anything is written. Accepted means
// "Start Import".
class ImportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    ImportPreviewWindow(const import::ImportPreview& preview, QWidget* parent = nullptr);
    ~ImportPreviewWindow() override;

    QTableWidget* changes() const { return m_changes; }

private:
    QTableWidget* m_changes;
};

} // namespace importui
