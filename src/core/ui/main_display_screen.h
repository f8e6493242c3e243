#pragma once

#include "core/ui/catalogue_window.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;
class QGroupBox;

namespace core {
class CatalogueBrowser;
enum class FormRequest;
} // namespace core

namespace coreui {

class CataloguePageModel;

// The catalogue window: every part of one price file with its computed prices,
// four sort orders with incremental search, tagging and supersession navigation.
class MainDisplayScreen : public QWidget, public CatalogueWindow {
    Q_OBJECT
public:
    // Opens the price file at `path`; throws nothing, check isOpen().
    explicit MainDisplayScreen(const QString& path, QWidget* parent = nullptr);
    ~MainDisplayScreen() override;

    core::CatalogueBrowser& browser() { return *m_browser; }
    QTableView* list() const { return m_list; }
    CataloguePageModel* model() const { return m_model; }
    QPushButton* button(const QString& objectName) const;
    QString priceFilePath() const { return m_path; }

    void closeCatalogue() override;
    void exportTagged() override;
    void printPriceList() override;
    void openDiscounts() override;
    void refreshList() override;
    void openTaxes() override;
    void openMarkups() override;
    void openSettings() override;
    void openMatrix() override;
    void openOrders() override;
    void openEstimates() override;

    // After any change of the page: list, highlight, detail groups, captions.
    void showPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    QWidget* buildDetailGroups();
    QWidget* buildButtons();
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& text,
                           std::function<void()> action);
    bool handleKey(QKeyEvent* key);
    void handleClick(QMouseEvent* click);
    void runProcedure(const QString& name);
    // Insert, change or delete in `UpdateCAT_FILE`, then the list shows the saved part.
    void editPart(core::FormRequest request);
    void showPopup(const QPoint& where);
    void updateDetails();
    void updateCaptions();
    // "Updated:" with the last import into this price file: read at opening and after a window it
    // started.
    void showLastImported();
    void applyColumnHiding();
    void adjustPageSize();
    void checkReadError();

    QString m_path;
    std::unique_ptr<core::CatalogueBrowser> m_browser;
    CataloguePageModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QScrollBar* m_scroll = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_updated = nullptr;
    QLabel* m_totalTagged = nullptr;
    QLabel* m_details = nullptr;
    QLabel* m_supersession = nullptr;
    QLabel* m_stock = nullptr;
    QGroupBox* m_detailGroup = nullptr;
    bool m_closing = false;
};

} // namespace coreui
