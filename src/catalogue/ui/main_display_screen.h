#pragma once

#include "forms/ui/catalogue_window.h"
#include "store/status.h"

#include <QElapsedTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;
class QGroupBox;
class QThread;

namespace linked {
class LinkedStock;
}

namespace core {
class CatalogueBrowser;
class KeySamples;
struct SupersessionChain;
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
    QString priceFilePath() const override { return m_path; }

    void closeCatalogue() override;
    void exportTagged() override;
    // Exports `codes` of this price file to the linked program.
    void exportCodes(const std::set<std::string>& codes);
    void printPriceList() override;
    void openDiscounts() override;
    void refreshList() override;
    void openTaxes() override;
    void openMarkups() override;
    void openSettings() override;
    void openMatrix() override;
    void openOrders() override;
    // Runs list procedure `name` with this price file and the codes of its tagged parts.
    void runWithTags(const QString& name);
    void openEstimates() override;

    // After any change of the page: list, highlight, detail groups, captions.
    void showPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Steps of the scroll bar along the key.
    static constexpr int kThumbSteps = 1000;

    void buildLayout();
    QWidget* buildDetailGroups();
    QWidget* buildButtons();
    // The linked program's stock of the highlighted part, hidden while not linked.
    QGroupBox* buildLinkedGroup();
    void updateLinkedStock();
    // Opens the linked stock on a change of link (and at the start).
    void followLink();
    QPushButton* addButton(QWidget* parent, const QString& name, const QString& text,
                           std::function<void()> action);
    bool handleKey(QKeyEvent* key);
    void handleClick(QMouseEvent* click);
    // Makes the row under `y` of the list current; false when there is none.
    bool highlightRowAt(int y);
    // The scroll thumb follows the highlighted part's key; a drag jumps along the key.
    void updateScrollThumb();
    void jumpToThumb(int value);
    void sampleKeys();
    // Shows the result of a display toggle, or the store's message when it failed.
    void toggleDisplay(store::Status (core::CatalogueBrowser::*toggle)());
    void applyUserOptions();
    void runProcedure(const QString& name);
    // Quick Orders for the highlighted part.
    void quickOrderHighlighted();
    // Insert, change or delete in `UpdateCAT_FILE`, then the list shows the saved part.
    void editPart(core::FormRequest request);
    void showPopup(const QPoint& where);
    void updateDetails();
    // The parts that replace the highlighted one, each with description and sell 1,
    // and where the chain stops when it does not end at a part.
    static QString supersessionText(const core::SupersessionChain& chain);
    void updateCaptions();
    // "Updated:" with the last import into this price file: read at opening and after a window it
    // started.
    void showLastImported();
    void applyColumnHiding();
    // Scrolls the column the list is ordered by into view.
    void showOrderColumn();
    void adjustPageSize();
    // Standard message 36 for a view that could not be positioned; 35 for a read
    // error, which closes the window.
    void checkErrors();

    QString m_path;
    std::unique_ptr<core::CatalogueBrowser> m_browser;
    CataloguePageModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QScrollBar* m_scroll = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_updated = nullptr;
    QLabel* m_totalTagged = nullptr;
    QLabel* m_typed = nullptr;
    QElapsedTimer m_lastTyped;
    QThread* m_sampler = nullptr;
    std::map<int, core::KeySamples> m_samples;
    QLabel* m_details = nullptr;
    QLabel* m_supersession = nullptr;
    QLabel* m_stock = nullptr;
    QGroupBox* m_detailGroup = nullptr;
    QGroupBox* m_linkedGroup = nullptr;
    QLabel* m_linkedPrices = nullptr;
    QLabel* m_linkedStockText = nullptr;
    std::unique_ptr<linked::LinkedStock> m_linkedStock;
    int m_linkGeneration = -1;
    bool m_closing = false;
};

} // namespace coreui
