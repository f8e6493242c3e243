#pragma once

#include "import/fixed_width/flat_analysis.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace importui {

// What the file selection of a flat import settles.
struct FlatImportChoice {
    QString sourceFile;
    QString priceFile;
    import::FlatAnalysisSettings analysis;
};

// `GetAsciiFile` ("Enter the name of the file to be imported"): the source file
// (with a viewer), its end-of-record marker, the analysis settings and the price
// file to import into.
class GetAsciiFile : public QDialog {
    Q_OBJECT
public:
    // `priceFile`: the price file of the open catalogue, the first choice of target.
    explicit GetAsciiFile(QWidget* parent = nullptr, const QString& priceFile = {});
    ~GetAsciiFile() override;
    FlatImportChoice choice() const;

    void accept() override;

private:
    void chooseSource();
    void choosePriceFile();
    void newPriceFile();
    void view();
    // The record end the chosen file uses becomes the marker.
    void proposeEndOfRecord();
    // Refuses a folder or binary data, and asks when the marker is not the file's.
    bool sourceIsAList();

    QLineEdit* m_source;
    QLineEdit* m_target;
    QRadioButton* m_crlf;
    QRadioButton* m_cr;
    QRadioButton* m_lf;
    QSpinBox* m_maxRecords;
    QSpinBox* m_fuzziness;
    QString m_priceFile;
};

} // namespace importui
