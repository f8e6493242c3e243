#pragma once

#include <QDialog>

class QTableWidget;

namespace importui {

// "Undo an Import": the recent imports into a price file; "&Undo" puts back what the
// highlighted one changed, asking before it overwrites parts changed since; "Price
// &Changes..." lists the prices it moved most.
class UndoImportWindow : public QDialog {
    Q_OBJECT
public:
    UndoImportWindow(const QString& priceFile, QWidget* parent = nullptr);
    ~UndoImportWindow() override;

    QTableWidget* list() const { return m_list; }
    void undoHighlighted();
    // The prices the highlighted import moved most.
    void showPriceChanges();

private:
    void reload();

    QString m_priceFile;
    QTableWidget* m_list;
};

// Puts back import `id` of `priceFile`; parts changed since are listed and put back
// only when the user says so. True when the import was undone.
bool undoImportAsking(const QString& priceFile, int id, QWidget* parent);

// When the price file is opened: an import of this station that did not finish is
// offered for undo ("Undo") or kept ("Keep", which closes its entry as failed).
void checkUnfinishedImport(const QString& priceFile, QWidget* parent);

// Registers "UndoImport" and "CheckUnfinishedImport".
void registerUndoImportProcedures();

} // namespace importui
