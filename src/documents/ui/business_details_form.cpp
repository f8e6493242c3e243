/*
 * Edits the business details held in the control record and, with them, the last order number kept
 * in the document types. Text fields are registered in m_texts as the tabs create them, so
 * showRecord and takeRecord copy them to and from the record in one loop. The last order number,
 * the delivery method and the weight are handled on their own. The last order number is read once
 * when the form opens and is written back in saveBefore only when the user changed it.
 */
#include "documents/ui/business_details_form.h"

#include "documents/document_types.h"
#include "forms/form_messages.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/main_app_frame.h"
#include "pricefile/control_table.h"
#include "pricefile/table_names.h"
#include "runtime/picture.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <array>

namespace documentsui {
namespace {

using core::CtlRecord;
using coreui::textEntry;

constexpr const char* kOrderNumberPicture = "@n_6";
constexpr const char* kWeightPicture = "@n-7.2";
const QStringList kDeliveryMethods = {"AIR",  "ROAD",    "RAIL", "SEPERATE",
                                      "POST", "PICK-UP", "OTHER"};

// An entry for a pattern picture; the record keeps only the digits typed.
QLineEdit* patternEntry(const QString& name, const char* picture) {
    auto* entry = textEntry(name);
    entry->setInputMask(QString::fromStdString(runtime::patternEntryMask(picture)));
    return entry;
}
// Every space is removed, including the ones inside the masked text, so the record gets the
// characters run together.
std::string patternDigits(const QLineEdit* entry) {
    return entry->text().remove(' ').toStdString();
}

// One text entry bound to a control-record member. The pattern flag decides how takeRecord reads
// it back: spaces stripped for a masked entry, trimmed text otherwise.
struct TextField {
    QLineEdit* entry;
    std::string CtlRecord::*member;
    bool pattern;
};

class BusinessDetailsForm : public coreui::FormDialog<CtlRecord> {
public:
    // m_lastOrder is empty when the document types give no last order number. The entry then shows
    // 0, is disabled and is never saved.
    BusinessDetailsForm(core::TableContext& context, core::OpenedTable<CtlRecord>& ctl,
                        QWidget* parent)
        : FormDialog(context, ctl, core::FormRequest::Change, "UpdateCTL_File", parent),
          m_context(context),
          m_lastOrder(documents::lastDocumentNumber(context, documents::kOrderType)) {
        setWindowTitle("Update Business Details");
        auto* tabs = new QTabWidget;
        tabs->setObjectName("tabs");
        // generalTab must be built before optionsTab: it registers the name entry first in
        // m_texts, and firstField returns that entry.
        tabs->addTab(generalTab(), "General");
        tabs->addTab(optionsTab(), "Options");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addWidget(okCancelButtons());
        restorePlace();
        // Runs after both tabs exist, because it writes into every entry they create.
        showRecord();
    }

protected:
    void showRecord() override {
        const CtlRecord& ctl = form().record();
        for (const auto& field : m_texts)
            field.entry->setText(QString::fromStdString(ctl.*field.member));
        m_lastOrderEntry->setText(
            coreui::pictureText(static_cast<double>(m_lastOrder.value_or(0)), kOrderNumberPicture));
        m_lastOrderEntry->setEnabled(m_lastOrder.has_value());
        // A stored method that is not in the list leaves the combo box on its current item, and
        // takeRecord then writes that item back.
        m_delivery->setCurrentText(QString::fromStdString(ctl.DEFDELIVERYMETHOD));
        m_maxWeight->setText(coreui::pictureText(ctl.MAXWEIGHT.toDouble(), kWeightPicture));
    }

    bool takeRecord() override {
        CtlRecord& ctl = form().record();
        double weight = 0, lastOrder = 0;
        // Both numbers are parsed before anything is written, so a refused value returns false
        // with the record untouched.
        if (!coreui::takeNumber(m_maxWeight, {"Max Weight", kWeightPicture, 0.0}, weight) ||
            !coreui::takeNumber(m_lastOrderEntry, {"Last Order No.", kOrderNumberPicture},
                                lastOrder))
            return false;
        ctl.MAXWEIGHT = runtime::Decimal::fromDouble(weight);
        // The cast drops any fraction, e.g. 123.9 becomes 123.
        m_editedLastOrder = static_cast<std::int64_t>(lastOrder);
        for (const auto& field : m_texts)
            ctl.*field.member = field.pattern ? patternDigits(field.entry)
                                              : field.entry->text().trimmed().toStdString();
        ctl.DEFDELIVERYMETHOD = m_delivery->currentText().toStdString();
        return true;
    }

    QWidget* firstField() override { return m_texts.front().entry; }

    // "Last Order No." goes back to the document types when it was changed.
    bool saveBefore() override {
        // There is nothing to write when no number is stored or when the typed number equals the
        // stored one.
        if (!m_lastOrder || m_editedLastOrder == *m_lastOrder) return true;
        const store::Status status = documents::setLastDocumentNumber(
            m_context, documents::kOrderType, *m_lastOrder, m_editedLastOrder);
        if (status) {
            // The saved value becomes the new baseline, so a later save with the same number
            // writes nothing.
            m_lastOrder = m_editedLastOrder;
            return true;
        }
        if (status.code == store::kChangedByOtherStation)
            core::standardMessage(15);
        else
            core::standardMessage(34, {core::errorItem(status), "DTF_FILE"});
        // On failure the current number is read again and shown, so the user sees what is stored
        // now before trying again.
        m_lastOrder = documents::lastDocumentNumber(m_context, documents::kOrderType);
        showRecord();
        return false;
    }

private:
    // With a picture, the entry gets an input mask and is read back as pattern text; width applies
    // only to plain entries. Each call appends to m_texts, so the order of calls sets the order in
    // which fields are copied.
    QLineEdit* addText(const QString& name, std::string CtlRecord::*member, int width,
                       const char* picture = nullptr) {
        auto* entry = picture ? patternEntry(name, picture) : textEntry(name, width);
        m_texts.push_back({entry, member, picture != nullptr});
        return entry;
    }

    QWidget* generalTab() {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        layout->addRow("Business Name:", addText("name", &CtlRecord::NAME, 35));
        layout->addRow("Desc:", addText("desc", &CtlRecord::DESC, 35));
        auto* acn = addText("acn", &CtlRecord::ACN, 0, "@K<## ### ###KB");
        acn->setToolTip("Australian Company Number");
        layout->addRow("A.C.N:", acn);
        layout->addRow("A.B.N.:", addText("abn", &CtlRecord::ABN, 0, "@K<< ### ### ###KB"));
        layout->addRow("Address:", addText("add1", &CtlRecord::ADD1, 30));
        layout->addRow("", addText("add2", &CtlRecord::ADD2, 30));
        layout->addRow("", addText("add3", &CtlRecord::ADD3, 30));
        layout->addRow(contactGroup());
        return page;
    }

    QGroupBox* contactGroup() {
        // Each row holds a label, an area-code member and a number member. The entries are named
        // areaCode1/phone1 to areaCode3/phone3, from the row index plus one.
        const std::array<
            std::tuple<const char*, std::string CtlRecord::*, std::string CtlRecord::*>, 3>
            phones = {{{"Phone:", &CtlRecord::ACODE_1, &CtlRecord::PHONE_1},
                       {"Fax:", &CtlRecord::ACODE_2, &CtlRecord::PHONE_2},
                       {"Other:", &CtlRecord::ACODE_3, &CtlRecord::PHONE_3}}};
        auto* group = new QGroupBox("Contact Details");
        auto* grid = new QGridLayout(group);
        int row = 0;
        for (const auto& [label, areaCode, number] : phones) {
            grid->addWidget(new QLabel(label), row, 0);
            grid->addWidget(addText(QString("areaCode%1").arg(row + 1), areaCode, 4), row, 1);
            grid->addWidget(addText(QString("phone%1").arg(row + 1), number, 0, "@P<<## ####PB"),
                            row, 2);
            ++row;
        }
        return group;
    }

    QWidget* optionsTab() {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        // These three widgets are not in m_texts, so showRecord and takeRecord handle them
        // directly.
        m_lastOrderEntry = textEntry("lastOrderNo");
        layout->addRow("Last Order No.", m_lastOrderEntry);
        m_delivery = new QComboBox;
        m_delivery->setObjectName("deliveryMethod");
        m_delivery->addItems(kDeliveryMethods);
        layout->addRow("Default Shipping Methiod", m_delivery);
        m_maxWeight = textEntry("maxWeight");
        m_maxWeight->setToolTip("Max Weight for Def Delivery Method");
        layout->addRow("Max Weight", m_maxWeight);
        return page;
    }

    core::TableContext& m_context;
    std::optional<std::int64_t> m_lastOrder;
    std::int64_t m_editedLastOrder = 0;
    std::vector<TextField> m_texts;
    QLineEdit* m_lastOrderEntry = nullptr;
    QComboBox* m_delivery = nullptr;
    QLineEdit* m_maxWeight = nullptr;
};

} // namespace

bool runBusinessDetailsForm(QWidget* frame) {
    if (auto* main = qobject_cast<coreui::MainAppFrame*>(frame)) {
        // The frame's windows are closed first, and if any stays open the form does not run and
        // false is returned. A frame that is not a MainAppFrame skips this step.
        main->mdiArea()->closeAllSubWindows();
        if (!main->mdiArea()->subWindowList().isEmpty()) return false;
    }
    core::TableContext context;
    core::OpenedTable<CtlRecord> ctl(context, core::systemTableName("CTL_FILE"), core::ctlLayout());
    // Positions with setKey(-1) and reads one record. When next() finds none, no form is shown and
    // the result is false.
    ctl.setKey(-1);
    if (!ctl.next()) return false;
    return BusinessDetailsForm(context, ctl, frame).exec() == QDialog::Accepted;
}

void registerBusinessDetailsProcedure() {
    // The lambda ignores its text argument and the form's result.
    coreui::ProcedureRegistry::instance().add(
        "UpdateCTL_File", [](QWidget* frame, const QString&) { runBusinessDetailsForm(frame); });
}

} // namespace documentsui
