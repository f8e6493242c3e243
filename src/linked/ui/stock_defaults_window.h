#pragma once

#include "linked/export_settings.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace linkedui {

// What the stock-defaults window is opened for.
enum class StockDefaultsMode { Export = 0, PriceUpdate = 1, CatalogueExport = 2 };

// "<program> Stock Defaults": the supplier, groups, ledger accounts and overwrite
// choices of one export run. Accepted with the settings in settings().
class StockDefaultsWindow : public QDialog {
public:
    StockDefaultsWindow(StockDefaultsMode mode, const linked::ActiveLink& link,
                        const linked::ExportSettings& defaults, QWidget* parent);
    ~StockDefaultsWindow() override;

    const linked::ExportSettings& settings() const { return m_settings; }
    // False when a list could not be read (the window then closes at once).
    bool loaded() const { return m_loaded; }

    void accept() override;
    // Cancel asks "No Group Selected - Continue": Yes goes on as OK, No cancels.
    void reject() override;

private:
    QWidget* supplierRow();
    QGroupBox* groupsBox();
    QGroupBox* ledgersBox();
    QGroupBox* dataSettings();
    QGroupBox* priceSettings();
    QComboBox* codeList(const QString& name, const std::vector<linked::CodeChoice>& choices,
                        const std::string& current, bool blank);
    bool loadChoices();
    void lookUpSupplier();
    void chooseSupplier();
    void takeLedgersOf(const std::vector<linked::CodeChoice>& choices, const QString& code);
    // The code a list shows; false (focus on the list) when it is not one of its codes.
    bool takeCode(QComboBox* list, const std::vector<linked::CodeChoice>& choices,
                  std::string& code);
    void applyMode();

    StockDefaultsMode m_mode;
    linked::LinkedFileSet m_files;
    linked::ExportSettings m_settings;
    bool m_loaded = false;
    std::vector<linked::CodeChoice> m_priceGroups, m_groups, m_subGroups;
    std::array<std::vector<linked::CodeChoice>, 3> m_ledgers;
    QLineEdit* m_supplier = nullptr;
    QLabel* m_supplierName = nullptr;
    QComboBox* m_priceGroup = nullptr;
    QComboBox* m_group = nullptr;
    QComboBox* m_subGroup = nullptr;
    std::array<QComboBox*, 3> m_ledgerLists{};
    QGroupBox* m_groupsBox = nullptr;
    QGroupBox* m_ledgersBox = nullptr;
    QGroupBox* m_dataSettings = nullptr;
    QGroupBox* m_priceSettings = nullptr;
    std::vector<std::pair<QCheckBox*, bool*>> m_flags;
};

} // namespace linkedui
