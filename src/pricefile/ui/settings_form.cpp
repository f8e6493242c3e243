/*
 * Edits the single settings record of a price file, always in change mode: the base price,
 * rounding, ten price column names, the flag boxes, the prefix and suffix lengths and the
 * preferred supplier. The DBSETTINGS flags are decoded into m_flags when the record is shown and
 * encoded back when it is taken. Only positions that have a box are changed, so every other flag
 * keeps the value it was read with; this needs showRecord to run before takeRecord. The What-If
 * button uses the typed settings as its assumptions.
 */
#include "pricefile/ui/settings_form.h"

#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "pricefile/code_table_forms.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricefile/ui/what_if_window.h"
#include "pricing/what_if.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

namespace coreui {
namespace {

using core::SetRecord;

// A column-name row: caption, field, and the DBSETTINGS position of its Hide box (0: none).
struct ColumnRow {
    const char* caption;
    std::string SetRecord::*name;
    int hidePosition;
};
// Rows run in screen order, not VF order: List, Cost, Class and Spare map to VF9, VF10, VF7 and
// VF8. Hide boxes take positions 2 to 9; for example, the SELL 2 box is position 5, which is slot
// 4 of m_boxes and m_flags.
constexpr std::array<ColumnRow, 10> kColumnRows = {{{"SELL 1   Becomes", &SetRecord::VF1, 0},
                                                    {"SELL 2   Becomes", &SetRecord::VF2, 5},
                                                    {"SELL 3   Becomes", &SetRecord::VF3, 6},
                                                    {"SELL 4   Becomes", &SetRecord::VF4, 7},
                                                    {"SELL 5   Becomes", &SetRecord::VF5, 8},
                                                    {"SELL 6   Becomes", &SetRecord::VF6, 9},
                                                    {"List  Becomes", &SetRecord::VF9, 3},
                                                    {"Cost   Becomes", &SetRecord::VF10, 2},
                                                    {"Class  Becomes", &SetRecord::VF7, 4},
                                                    {"Spare Becomes", &SetRecord::VF8, 0}}};
// The DBSETTINGS positions of the three option boxes; the markup form writes the same recalculate
// position.
constexpr int kRecalculate = 10, kPrefix = 11, kSuffix = 12;

class SettingsForm : public FormDialog<SetRecord> {
public:
    SettingsForm(core::TableContext& context, core::PriceFile& file, QWidget* parent)
        : FormDialog(context, file.SET, core::FormRequest::Change, "UpdateSET_File", parent) {
        setWindowTitle(
            requestTitle("Update the Settings", core::FormRequest::Change, TitleStyle::Large));
        auto* layout = new QVBoxLayout(this);
        auto* caption = new QLabel("Update Price File Settings");
        caption->setStyleSheet("font-weight: bold");
        layout->addWidget(caption);
        layout->addWidget(pricingGroup());
        layout->addWidget(columnsGroup());
        layout->addLayout(codeOptions());
        layout->addWidget(preferredSupplier());
        auto* buttons = okCancelButtons();
        addWhatIfButton(buttons, QString::fromStdString(file.SET.table().file().path()),
                        [this]() -> std::optional<core::WhatIfAssumptions> {
                            if (!takeRecord()) return std::nullopt;
                            return core::assuming(form().record());
                        });
        layout->addWidget(buttons);
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const SetRecord& settings = form().record();
        // A BASEPRICE of 2 ticks Cost; any other value ticks List and is saved back as 1.
        m_fromCost->setChecked(settings.BASEPRICE == 2);
        m_fromList->setChecked(settings.BASEPRICE != 2);
        // On this non-editable combo, a factor text that is not among the entries leaves the
        // selection unchanged.
        m_round->setCurrentText(
            QString::fromStdString(core::roundFactorEntry(settings.ROUNDFACTOR)));
        for (std::size_t i = 0; i < kColumnRows.size(); ++i)
            m_names[i]->setText(QString::fromStdString(settings.*kColumnRows[i].name));
        m_flags = core::settingsFlagsOf(settings.DBSETTINGS);
        // Slots with no box, such as position 1, are skipped and keep their loaded flag.
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]) m_boxes[i]->setChecked(m_flags[i] != 0);
        // A QSpinBox clamps to its range, 0 to 99 by default, so a larger stored length is shown,
        // and saved, as 99.
        m_prefixLength->setValue(settings.PREFIX_LEN);
        m_suffixLength->setValue(settings.SUFFIX_LEN);
        m_preferred->setText(QString::fromStdString(settings.PREFSUPP));
    }

    bool takeRecord() override {
        SetRecord& settings = form().record();
        settings.BASEPRICE = m_fromCost->isChecked() ? 2 : 1;
        settings.ROUNDFACTOR = core::roundFactorOf(m_round->currentText().toStdString());
        for (std::size_t i = 0; i < kColumnRows.size(); ++i)
            settings.*kColumnRows[i].name = m_names[i]->text().trimmed().toStdString();
        for (std::size_t i = 0; i < m_boxes.size(); ++i)
            if (m_boxes[i]) m_flags[i] = m_boxes[i]->isChecked() ? 1 : 0;
        settings.DBSETTINGS = core::settingsFlagsText(m_flags);
        settings.PREFIX_LEN = m_prefixLength->value();
        settings.SUFFIX_LEN = m_suffixLength->value();
        settings.PREFSUPP = m_preferred->text().trimmed().toStdString();
        // Every value here is chosen or bounded by its widget, so reading the form cannot fail.
        return true;
    }

    // Focus starts on the SELL 1 name, since this form has no code field.
    QWidget* firstField() override { return m_names.front(); }

private:
    QCheckBox* flagBox(int position, const QString& caption, const QString& name) {
        auto* box = checkBox(name, caption);
        // Positions are 1-based while the array is 0-based, so position p lands in slot p - 1;
        // positions must stay within 1 to 20.
        m_boxes[static_cast<std::size_t>(position - 1)] = box;
        return box;
    }

    QGroupBox* pricingGroup() {
        auto* group = new QGroupBox;
        auto* grid = new QGridLayout(group);
        m_fromList = new QRadioButton("List");
        m_fromList->setObjectName("fromList");
        m_fromCost = new QRadioButton("Cost");
        m_fromCost->setObjectName("fromCost");
        m_round = new QComboBox;
        m_round->setObjectName("roundFactor");
        for (const auto& entry : core::roundFactorEntries())
            m_round->addItem(QString::fromStdString(entry));
        grid->addWidget(new QLabel("Calculate Sell Price From"), 0, 0);
        grid->addWidget(m_fromList, 0, 1);
        grid->addWidget(m_fromCost, 0, 2);
        grid->addWidget(new QLabel("Round Sell Prices to Nearest"), 1, 0);
        grid->addWidget(m_round, 1, 1, 1, 2);
        return group;
    }

    QGroupBox* columnsGroup() {
        auto* group = new QGroupBox("Price Column Names");
        auto* grid = new QGridLayout(group);
        for (std::size_t i = 0; i < kColumnRows.size(); ++i) {
            const int row = static_cast<int>(i);
            m_names[i] = textEntry(QString("name%1").arg(row + 1), 10);
            grid->addWidget(new QLabel(kColumnRows[i].caption), row, 0);
            grid->addWidget(m_names[i], row, 1);
            // A hidePosition of 0 means the row has no Hide box.
            if (const int position = kColumnRows[i].hidePosition)
                grid->addWidget(flagBox(position, "Hide", QString("hide%1").arg(position)), row, 2);
        }
        return group;
    }

    QGridLayout* codeOptions() {
        auto* grid = new QGridLayout;
        grid->addWidget(flagBox(kRecalculate, " Recalculate Sell if Supplied", "recalculate"), 0, 0,
                        1, 3);
        m_prefixLength = new QSpinBox;
        m_prefixLength->setObjectName("prefixLength");
        m_suffixLength = new QSpinBox;
        m_suffixLength->setObjectName("suffixLength");
        grid->addWidget(flagBox(kPrefix, " Part Codes Have a Prefix", "prefix"), 1, 0);
        grid->addWidget(new QLabel("No. Charactors"), 1, 1);
        grid->addWidget(m_prefixLength, 1, 2);
        grid->addWidget(flagBox(kSuffix, " Part Codes Have a Suffix", "suffix"), 2, 0);
        grid->addWidget(new QLabel("No. Charactors"), 2, 1);
        grid->addWidget(m_suffixLength, 2, 2);
        return grid;
    }

    // Only a KORVO link has a supplier table to choose the preferred supplier from.
    QWidget* preferredSupplier() {
        auto* row = new QWidget;
        row->setObjectName("preferredSupplier");
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        m_preferred = textEntry("prefSupp", 6);
        auto* lookup = new QPushButton("...");
        // Keeps the lookup button from becoming the default button, so Enter in the entry still
        // goes to OK rather than to the lookup.
        lookup->setAutoDefault(false);
        // The name label is filled only by a lookup; showRecord leaves it blank.
        m_preferredName = new QLabel;
        m_preferredName->setObjectName("prefSuppName");
        connect(lookup, &QPushButton::clicked, this, [this] {
            const auto chosen = ProcedureRegistry::instance().lookup("SelectKRVSupplier", this);
            // The lookup must return at least a code and a name; anything shorter, as on a cancel,
            // leaves both fields as they were.
            if (!chosen || chosen->size() < 2) return;
            m_preferred->setText(chosen->at(0));
            m_preferredName->setText(chosen->at(1));
        });
        layout->addWidget(new QLabel("Pref Supp."));
        layout->addWidget(m_preferred);
        layout->addWidget(lookup);
        layout->addWidget(m_preferredName);
        layout->addStretch();
        // The row is only hidden otherwise; takeRecord still writes back its text trimmed, so a
        // stored supplier code is kept.
        row->setVisible(core::linkedProgramName() == "KORVO");
        return row;
    }

    QRadioButton* m_fromList = nullptr;
    QRadioButton* m_fromCost = nullptr;
    QComboBox* m_round = nullptr;
    std::array<QLineEdit*, kColumnRows.size()> m_names{};
    // One slot per DBSETTINGS position, indexed by position - 1, and null wherever no box was
    // made.
    std::array<QCheckBox*, 20> m_boxes{};
    core::SettingsFlags m_flags{};
    QSpinBox* m_prefixLength = nullptr;
    QSpinBox* m_suffixLength = nullptr;
    QLineEdit* m_preferred = nullptr;
    QLabel* m_preferredName = nullptr;
};

} // namespace

bool runSettingsForm(const QString& path, QWidget* parent) {
    // The context and the price file are opened on the given path and live only for the dialog's
    // run.
    core::TableContext context;
    core::PriceFile file(context, path.toStdString());
    return SettingsForm(context, file, parent).exec() == QDialog::Accepted;
}

} // namespace coreui
