/*
 * Edits one price-matrix band: the band's low and high cost and the markup rate applied to it, all
 * stored as Decimal. Entries are shown through pictureText and read back with takeDecimal, which
 * parses a double and then converts it. The What-If button covers the whole matrix with the typed
 * band, and passes along the stored band in change mode.
 */
#include "pricefile/ui/matrix_form.h"

#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "pricefile/ui/what_if_window.h"
#include "pricing/what_if.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace coreui {
namespace {

constexpr const char* kValuePicture = "@n-13.2";
constexpr const char* kRatePicture = "@n-7.2";
// What a band boundary holds: nine digits, two of them decimals.
constexpr double kHighestValue = 9999999.99;

// value is assigned only after a successful parse, so a rejected entry leaves the band's field as
// it was.
bool takeDecimal(QLineEdit* entry, const core::NumberField& field, runtime::Decimal& value) {
    double number = 0;
    if (!takeNumber(entry, field, number)) return false;
    value = runtime::Decimal::fromDouble(number);
    return true;
}

class MatrixForm : public FormDialog<core::MtxRecord> {
public:
    MatrixForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
               QWidget* parent)
        : FormDialog(context, file.MTX, request, "UpdateMTX_File", parent) {
        setWindowTitle(requestTitle("Update Price Matrix", request, TitleStyle::Small));
        auto* grid = new QGridLayout(this);
        m_low = textEntry("low");
        m_high = textEntry("high");
        m_rate = textEntry("rate");
        m_rate->setToolTip("Sell Rate 1 Markup Percentage");
        grid->addWidget(new QLabel("Items With a Cost ex  Between"), 0, 0);
        grid->addWidget(m_low, 0, 1);
        grid->addWidget(new QLabel("and"), 0, 2);
        grid->addWidget(m_high, 0, 3);
        grid->addWidget(new QLabel("Mark then Up By (Before Tax)"), 1, 0);
        grid->addWidget(m_rate, 1, 1);
        auto* buttons = okCancelButtons();
        const std::string path = file.MTX.table().file().path();
        addWhatIfButton(buttons, QString::fromStdString(path),
                        [this, path]() -> std::optional<core::WhatIfAssumptions> {
                            if (!takeRecord()) return std::nullopt;
                            // An insert passes no original, because the band being typed has no
                            // stored record behind it yet.
                            const bool change = form().request() == core::FormRequest::Change;
                            return core::assuming(core::matrixWith(
                                path, change ? &form().original() : nullptr, form().record()));
                        });
        grid->addWidget(buttons, 2, 0, 1, 4);
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const core::MtxRecord& band = form().record();
        m_low->setText(pictureText(band.LOWVALUE.toDouble(), kValuePicture));
        m_high->setText(pictureText(band.HIGHVALUE.toDouble(), kValuePicture));
        m_rate->setText(pictureText(band.RATE.toDouble(), kRatePicture));
    }
    bool takeRecord() override {
        core::MtxRecord& band = form().record();
        // && stops at the first entry that fails, so the fields after it are not read. Low and
        // high both carry 0.0 and kHighestValue as their NumberField limits; the rate carries
        // none.
        return takeDecimal(m_low, {"Low Value", kValuePicture, 0.0, kHighestValue},
                           band.LOWVALUE) &&
               takeDecimal(m_high, {"High Value", kValuePicture, 0.0, kHighestValue},
                           band.HIGHVALUE) &&
               takeDecimal(m_rate, {"Rate", kRatePicture}, band.RATE);
    }
    QWidget* firstField() override { return m_low; }

private:
    QLineEdit* m_low;
    QLineEdit* m_high;
    QLineEdit* m_rate;
};

} // namespace

bool runMatrixForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
                   QWidget* parent) {
    return MatrixForm(context, file, request, parent).exec() == QDialog::Accepted;
}

} // namespace coreui
