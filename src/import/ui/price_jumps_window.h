#pragma once

#include <QDialog>
#include <vector>

#ifndef Q_MOC_RUN
#include "import/engine/price_jumps.h"
#endif

class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace importui {

// "Price Changes": the list and cost prices one import moved by more than the per cent
// chosen in the window, the largest move first; the per cent is remembered.
class PriceJumpsWindow : public QDialog {
    Q_OBJECT
public:
    PriceJumpsWindow(const QString& priceFile, int importId, QWidget* parent = nullptr);
    ~PriceJumpsWindow() override;

    QTableWidget* list() const { return m_list; }
    QDoubleSpinBox* percent() const { return m_percent; }

private:
    // The import's changes are read once; the per cent only chooses how many to show.
    void load();
    void showAbove(double percent);

    QString m_priceFile;
    int m_importId;
    store::Status m_found;
    import::ImpLogRecord m_entry;
    std::vector<import::PriceJump> m_jumps; // every change, the largest first
    QLabel* m_heading;
    QDoubleSpinBox* m_percent;
    QTableWidget* m_list;
};

} // namespace importui
