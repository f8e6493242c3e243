#pragma once

#include <QDialog>

namespace import {
enum class CatalogueKind;
}

class QLineEdit;

namespace importui {

// "Quilex Import Selection" and "Partbook File To Import From": the catalogue of
// another program to make a price file of, in the DATA folder under its own name.
// "&OK" checks the catalogue, asks before an existing price file is overwritten,
// needs the price file for this station alone, and builds it with the progress shown.
class CatalogueImportWindow : public QDialog {
    Q_OBJECT
public:
    CatalogueImportWindow(import::CatalogueKind kind, QWidget* parent = nullptr);
    ~CatalogueImportWindow() override;

    void accept() override;
    // The price file made, when the window closed after making one.
    QString importedInto() const { return m_importedInto; }

private:
    void chooseCatalogue();
    // True when the window may close.
    bool importCatalogue();

    import::CatalogueKind m_kind;
    QLineEdit* m_file;
    QString m_importedInto;
};

// Runs the window, then shows the price file made in the catalogue window.
void runCatalogueImport(QWidget* frame, import::CatalogueKind kind);

} // namespace importui
