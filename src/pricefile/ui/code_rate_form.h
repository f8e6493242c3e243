/*
 * A template form dialog that edits one record with a CODE and two double rates, RATE and
 * OTHERRATE, on top of FormDialog. The caller's Texts supply the procedure name, the title, the
 * labels and the NumberField used to show and parse each rate. showRecord fills the three entries
 * from the form's record and takeRecord writes them back. The What-If button also goes through
 * takeRecord, so it always works on the values as typed.
 */
#pragma once

#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "pricefile/ui/what_if_window.h"
#include "pricing/what_if.h"

#include <QFormLayout>
#include <QLineEdit>

namespace coreui {

// The form of one discount or tax code: code and two rates.
template <class T> class CodeRateForm : public FormDialog<T> {
public:
    struct Texts {
        QString procedure;
        QString title;
        QString rateLabel, otherLabel;
        core::NumberField rate, other;
    };

    CodeRateForm(core::TableContext& context, core::OpenedTable<T>& table,
                 core::FormRequest request, const Texts& texts, QWidget* parent)
        : FormDialog<T>(context, table, request, texts.procedure, parent), m_rateField(texts.rate),
          m_otherField(texts.other) {
        this->setWindowTitle(requestTitle(texts.title, request, TitleStyle::Small));
        auto* layout = new QFormLayout(this);
        m_code = textEntry("code", 5);
        m_rate = textEntry("rate");
        m_other = textEntry("otherRate");
        layout->addRow("Code", m_code);
        layout->addRow(texts.rateLabel, m_rate);
        layout->addRow(texts.otherLabel, m_other);
        auto* buttons = this->okCancelButtons();
        addWhatIfButton(buttons, QString::fromStdString(table.table().file().path()),
                        [this]() -> std::optional<core::WhatIfAssumptions> {
                            // When an entry fails to parse, no assumptions are returned, so
                            // nothing is computed from a half-read record.
                            if (!takeRecord()) return std::nullopt;
                            return core::assuming(this->form().record());
                        });
        layout->addRow(buttons);
        // Placement is restored only after every widget exists, and before the first record is
        // shown.
        this->restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const T& record = this->form().record();
        m_code->setText(QString::fromStdString(record.CODE));
        m_rate->setText(pictureText(record.RATE, m_rateField.picture.c_str()));
        m_other->setText(pictureText(record.OTHERRATE, m_otherField.picture.c_str()));
    }
    bool takeRecord() override {
        T& record = this->form().record();
        // Both rates are parsed before CODE is touched, so a rejected number leaves the code as it
        // was. The code is stored trimmed.
        if (!takeNumber(m_rate, m_rateField, record.RATE) ||
            !takeNumber(m_other, m_otherField, record.OTHERRATE))
            return false;
        record.CODE = m_code->text().trimmed().toStdString();
        return true;
    }
    QWidget* firstField() override { return m_code; }

private:
    core::NumberField m_rateField;
    core::NumberField m_otherField;
    QLineEdit* m_code;
    QLineEdit* m_rate;
    QLineEdit* m_other;
};

} // namespace coreui
