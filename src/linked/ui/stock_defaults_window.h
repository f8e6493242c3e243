#pragma once

#include "linked/export_choices.h"

#include <QDialog>
#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace linkedui {

// "<program> Stock Defaults": the supplier, groups, ledger accounts and overwrite
// choices of one export run. Accepted with the settings in settings().
class StockDefaultsWindow : public QDialog {
public:
    StockDefaultsWindow(linked::DefaultsMode mode, const linked::ActiveLink& link,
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
    std::optional<linked::ExportSettings> shownSettings();
    QWidget* control(linked::DefaultsField field) const;
    void applyMode();

    linked::DefaultsMode m_mode;
    linked::LinkedFileSet m_files;
    linked::ExportSettings m_settings;
    bool m_loaded = false;
    linked::ExportChoices m_choices;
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
