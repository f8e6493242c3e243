#pragma once

#include "import/deliveries/delivery_source.h"
#include "import/deliveries/opea_delivery.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <mutex>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace importui {

// The selection window of a supplier's delivery ("OPEA Import Data File Selection"):
// where the delivery is, whether spaces leave the part codes, and the price file it
// goes into. "&OK" checks the disk, copies and unpacks the delivery, imports it with
// the progress shown in the window, and offers the next disk.
class DeliverySelection : public QDialog {
    Q_OBJECT
public:
    DeliverySelection(import::DeliveryMode mode, const QString& priceFile,
                      QWidget* parent = nullptr);
    ~DeliverySelection() override;

    // The price file of the last import when the window closed after one; else empty.
    QString importedInto() const { return m_importedInto; }

    void accept() override;

protected:
    // While the import runs, closing the window cancels it.
    void reject() override;

private:
    void chooseSource();
    void choosePriceFile();
    void newPriceFile();
    // Steps 2 to 13; true when the window may close.
    bool importDelivery();
    // The completed name of "Import Into", ready to import into; empty after saying why.
    QString targetPriceFile();
    bool importData(const import::Delivery& delivery, const QString& target);
    // The Prime database's "Stock" table through ODBC.
    bool importDatabase(const import::Delivery& delivery, const QString& target);
    // Reports what an import did and offers the next disk; true when the window may close.
    bool finishImport(const import::Delivery& delivery, const QString& target,
                      const import::DeliveryOutcome& outcome);
    // The Prime database answers through ODBC; else "ODBC ERROR" has said why.
    bool primeConnects();
    // Runs `job` on a worker thread while the window shows its status and progress.
    void runInBackground(const std::function<void()>& job);
    void setStatus(const std::string& text);
    void refreshProgress();
    void showRunning(bool running);
    void resetForNextDisk();

    import::DeliveryMode m_mode;
    QLineEdit* m_from;
    QCheckBox* m_removeSpaces;
    QLabel* m_status;
    QLineEdit* m_into;
    QList<QPushButton*> m_selectionButtons;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QPushButton* m_stop;
    QTimer* m_refresh;
    QString m_importedInto;

    std::mutex m_statusLock;
    std::string m_statusText;
    std::atomic<int> m_percentDone{0};
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};

// The window title of each mode.
QString deliveryWindowTitle(import::DeliveryMode mode);

} // namespace importui
