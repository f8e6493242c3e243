#pragma once

#include <QDialog>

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
    void reload();

    QString m_priceFile;
    int m_importId;
    QLabel* m_heading;
    QDoubleSpinBox* m_percent;
    QTableWidget* m_list;
};

} // namespace importui
