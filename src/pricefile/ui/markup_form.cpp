/*
 * Edits one markup record: a code, six sell rates and, for sells 2 to 6, a "from" choice of 1 to
 * 3. The sell names and the choice texts come from the price file's settings, which are read
 * afresh when the form opens and kept in m_openedSettings. In change mode, saving first writes the
 * recalculate flag at DBSETTINGS position 10, but only if the stored settings still match that
 * copy; a mismatch or a store error stops the save. The What-If button builds its assumptions from
 * the typed record, plus, in change mode, those settings with the box as shown.
 */
#include "pricefile/ui/markup_form.h"

#include "forms/form_messages.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "pricefile/code_table_forms.h"
#include "pricefile/option_flags.h"
#include "pricefile/ui/what_if_window.h"
#include "pricing/what_if.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

namespace coreui {
namespace {

constexpr const char* kRatePicture = "@n-10.3";
// The same DBSETTINGS position that the settings form's recalculate box writes.
constexpr int kRecalculatePosition = 10;

// The rate and the "from" choice of sells 1 to 6.
constexpr std::array<double core::MkuRecord::*, 6> kRates = {
    &core::MkuRecord::RATE,      &core::MkuRecord::SELL2RATE, &core::MkuRecord::SELL3RATE,
    &core::MkuRecord::SELL4RATE, &core::MkuRecord::SELL5RATE, &core::MkuRecord::SELL6RATE};
// Index i covers sell i + 1. SELL1FROM is listed to keep the indexes aligned, but the loops over
// kFroms start at 1, so sell 1 never gets a from choice.
constexpr std::array<std::int32_t core::MkuRecord::*, 6> kFroms = {
    &core::MkuRecord::SELL1FROM, &core::MkuRecord::SELL2FROM, &core::MkuRecord::SELL3FROM,
    &core::MkuRecord::SELL4FROM, &core::MkuRecord::SELL5FROM, &core::MkuRecord::SELL6FROM};

// The settings as stored when the form opens (another station may have changed
// them since the browse read them).
core::SetRecord settingsNow(store::RecordTable<core::SetRecord>& settings) {
    core::readSettings(settings);
    return settings.record;
}

class MarkupForm : public FormDialog<core::MkuRecord> {
public:
    MarkupForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
               QWidget* parent)
        : FormDialog(context, file.MKU, request, "UpdateMKU_File", parent), m_settings(file.SET),
          m_openedSettings(settingsNow(file.SET)) {
        setWindowTitle(requestTitle("Update Markup Rates", request, TitleStyle::Small));
        auto* layout = new QVBoxLayout(this);
        auto* top = new QHBoxLayout;
        m_code = textEntry("code", 5);
        top->addWidget(new QLabel("CODE:"));
        top->addWidget(m_code);
        top->addStretch();
        layout->addLayout(top);
        m_recalculate = checkBox("recalculate", " Recalculate Sell if Supplied");
        layout->addWidget(m_recalculate);
        layout->addLayout(makeSellRows());
        auto* buttons = okCancelButtons();
        addWhatIfButton(buttons, QString::fromStdString(file.MKU.table().file().path()),
                        [this]() -> std::optional<core::WhatIfAssumptions> {
                            if (!takeRecord()) return std::nullopt;
                            return whatIfEntries();
                        });
        layout->addWidget(buttons);
        restorePlace();
        showRecord();
        showSettings();
    }

protected:
    void showRecord() override {
        const core::MkuRecord& record = form().record();
        m_code->setText(QString::fromStdString(record.CODE));
        for (std::size_t i = 0; i < kRates.size(); ++i)
            m_rates[i]->setText(pictureText(record.*kRates[i], kRatePicture));
        // findData gives -1 for a stored value outside 1 to 3, which leaves that combo with no
        // selection.
        for (std::size_t i = 1; i < kFroms.size(); ++i)
            m_froms[i]->setCurrentIndex(m_froms[i]->findData(record.*kFroms[i]));
    }

    bool takeRecord() override {
        core::MkuRecord& record = form().record();
        for (std::size_t i = 0; i < kRates.size(); ++i)
            if (!takeNumber(m_rates[i], {m_rateNames[i], kRatePicture}, record.*kRates[i]))
                return false;
        for (std::size_t i = 1; i < kFroms.size(); ++i)
            if (m_froms[i]->currentIndex() >= 0)
                record.*kFroms[i] = m_froms[i]->currentData().toInt();
        record.CODE = m_code->text().trimmed().toStdString();
        return true;
    }

    QWidget* firstField() override { return m_code; }

    // In change mode the settings flag goes first; a change by another station since
    // the form opened is shown and nothing is written. An insert leaves the flag alone.
    bool saveBefore() override {
        if (form().request() != core::FormRequest::Change) return true;
        std::string flags = m_openedSettings.DBSETTINGS;
        // This works on a copy of the opened flags, so only position 10 changes and every other
        // flag is written exactly as it was read.
        core::setFlagAt(flags, kRecalculatePosition, m_recalculate->isChecked() ? '1' : '0');
        store::Status status;
        const bool saved = core::saveMarkupSettings(m_settings, m_openedSettings, flags, status);
        // A false result with a good status means the stored settings no longer match the copy. A
        // bad status is a store error, reported with its details.
        if (!saved && status) core::showFormMessage(core::FormMessage::SettingsChanged);
        if (!saved && !status) core::standardMessage(16, {core::errorItem(status)});
        // Compared again on the next OK, read the way the form first read it.
        if (core::readSettings(m_settings)) m_openedSettings = m_settings.record;
        // After a failed save, the box shows the flag as now stored, not the one the user ticked.
        if (!saved) showSettings();
        return saved;
    }

private:
    // The record and, in change mode, the settings with the recalculate box as shown.
    core::WhatIfAssumptions whatIfEntries() {
        core::WhatIfAssumptions assumptions = core::assuming(form().record());
        // An insert adds no settings, in line with saveBefore, which leaves the flag alone on
        // insert.
        if (form().request() != core::FormRequest::Change) return assumptions;
        core::SetRecord settings = m_openedSettings;
        core::setFlagAt(settings.DBSETTINGS, kRecalculatePosition,
                        m_recalculate->isChecked() ? '1' : '0');
        assumptions.settings = settings;
        return assumptions;
    }

    QGridLayout* makeSellRows() {
        auto* grid = new QGridLayout;
        // The names and choices are fixed when the form is built; showSettings refreshes only the
        // check box.
        const auto names = core::sellNames(m_openedSettings);
        const auto entries = core::sellFromEntries(m_openedSettings);
        for (int i = 0; i < 6; ++i) {
            const auto index = static_cast<std::size_t>(i);
            grid->addWidget(new QLabel(QString::fromStdString(names[index])), i, 0);
            m_rateNames[index] = names[index] + " Rate";
            // Sell 1 shows a prompt label from the settings instead of a combo, so m_froms[0]
            // stays null.
            if (i == 0) {
                m_prompt =
                    new QLabel(QString::fromStdString(core::sellOnePrompt(m_openedSettings)));
                m_prompt->setObjectName("sellOnePrompt");
                grid->addWidget(m_prompt, i, 1);
            } else {
                m_froms[index] = new QComboBox;
                m_froms[index]->setObjectName(QString("sell%1From").arg(i + 1));
                // Item data 1 to 3 is the value stored in the SELLnFROM field, with entries 0 to 2
                // as the visible text.
                for (int value = 1; value <= 3; ++value)
                    m_froms[index]->addItem(
                        QString::fromStdString(entries[static_cast<std::size_t>(value - 1)]),
                        value);
                grid->addWidget(m_froms[index], i, 1);
            }
            m_rates[index] = textEntry(i == 0 ? QString("rate") : QString("sell%1Rate").arg(i + 1));
            m_rates[index]->setAlignment(Qt::AlignRight);
            grid->addWidget(m_rates[index], i, 2);
            grid->addWidget(new QLabel("+ Tax"), i, 3);
        }
        return grid;
    }

    void showSettings() {
        // The box is checked only when the flag reads exactly 1.
        m_recalculate->setChecked(core::flagAt(m_openedSettings.DBSETTINGS, kRecalculatePosition) ==
                                  1);
    }

    store::RecordTable<core::SetRecord>& m_settings;
    core::SetRecord m_openedSettings;
    QLineEdit* m_code;
    QCheckBox* m_recalculate;
    QLabel* m_prompt = nullptr;
    std::array<std::string, 6> m_rateNames;
    std::array<QLineEdit*, 6> m_rates{};
    std::array<QComboBox*, 6> m_froms{};
};

} // namespace

bool runMarkupForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
                   QWidget* parent) {
    return MarkupForm(context, file, request, parent).exec() == QDialog::Accepted;
}

} // namespace coreui
