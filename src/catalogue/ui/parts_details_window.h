#pragma once

#include "forms/ui/catalogue_window.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;

namespace core {
class CatalogueBrowser;
}

namespace coreui {

class PriceHistoryView;

// "Parts Details": one part of a price file at a time, with its picture, prices
// and notes. It prices with the price file's matrix, like the catalogue window.
class PartsDetailsWindow : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    explicit PartsDetailsWindow(const QString& path, QWidget* parent = nullptr);
    ~PartsDetailsWindow() override;

    core::CatalogueBrowser& browser() { return *m_browser; }
    // Shows the part with `code`; false when there is none.
    bool showCode(const QString& code);
    QString priceText(int sell, int column) const; // column 0 ex, 1 tax, 2 inc
    QPlainTextEdit* notes() const { return m_notes; }
    QPushButton* saveButton() const { return m_save; }

    QString priceFilePath() const override { return m_path; }
    void closeCatalogue() override;
    void exportTagged() override {}
    void printPriceList() override {}
    void openDiscounts() override;
    void openTaxes() override;
    void openMarkups() override;
    void openSettings() override;
    void openMatrix() override;
    void openOrders() override;
    void openEstimates() override {}
    void refreshList() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void showCurrent();
    void showHistory();
    void saveNotes();
    // Unsaved notes: asks whether to save them first; false when the user cancels.
    bool confirmLeaving();
    void runProcedure(const QString& name);
    void lookUp();

    QString m_path;
    std::unique_ptr<core::CatalogueBrowser> m_browser;
    QLineEdit* m_search = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_hazard = nullptr;
    QLabel* m_fields = nullptr;
    QLabel* m_prices[3][3] = {};
    QLabel* m_priceHeadings[3] = {};
    QLabel* m_costs = nullptr;
    QGroupBox* m_costGroup = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_order = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    PriceHistoryView* m_history = nullptr;
    bool m_loading = false;
};

} // namespace coreui
