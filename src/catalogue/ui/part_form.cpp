/*
 * Runs the `UpdateCAT_FILE` form on one part of a price file, and provides the two entry points
 * the list uses. runPartForm opens its own table context and price file on the path, goes to the
 * part, and then deletes it without a dialog or shows PartForm. editBrowsedPart runs the form on
 * the browser's highlighted part, then refreshes the browser and moves it to the saved part.
 * PartForm ties line edits to CatRecord members through member pointers held in m_texts and
 * m_prices, so showRecord and takeRecord walk the same lists. On hand, minimum order quantity and
 * notes are handled on their own because they are not plain strings or prices.
 */
#include "catalogue/ui/part_form.h"

#include "catalogue/catalogue_browser.h"
#include "forms/form_messages.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricefile/price_history.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <vector>

namespace coreui {
namespace {

using core::CatRecord;

// takeRecord cuts notes longer than this without a message.
constexpr int kNotesLimit = 5000;
constexpr const char* kPricePicture = "@n10.2";
constexpr const char* kOnHandPicture = "@n-10.2";
constexpr const char* kMinOrderPicture = "@n_4";

// Binds an entry to the string member it shows and saves.
struct TextField {
    QLineEdit* entry;
    std::string CatRecord::*member;
};
// `field` names the value and gives its picture, for takeNumber's checks and messages.
struct PriceField {
    QLineEdit* entry;
    double CatRecord::*member;
    core::NumberField field;
};

class PartForm : public FormDialog<CatRecord> {
public:
    PartForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
             QWidget* parent)
        : FormDialog(context, file.CAT, request, "UpdateCAT_FILE", parent), m_table(file.CAT) {
        setWindowTitle(requestTitle("Update the CAT_FILE File", request, TitleStyle::Large));
        const core::SetRecord& names = file.SET.record;
        auto* tabs = new QTabWidget;
        tabs->setObjectName("tabs");
        tabs->addTab(generalTab(), "General");
        tabs->addTab(pricesTab(names), "Prices");
        tabs->addTab(otherTab(names), "Other Details");
        tabs->addTab(notesTab(), "Notes");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addLayout(buttons(request));
        // The saved place is restored before the first record is shown.
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const CatRecord& part = form().record();
        for (const auto& field : m_texts)
            field.entry->setText(QString::fromStdString(part.*field.member));
        for (const auto& field : m_prices)
            field.entry->setText(pictureText(part.*field.member, kPricePicture));
        m_onHand->setText(pictureText(part.ON_HAND.toDouble(), kOnHandPicture));
        m_minOrder->setText(pictureText(part.MIN_ORDER, kMinOrderPicture));
        m_notes->setPlainText(QString::fromStdString(part.NOTES));
    }

    bool takeRecord() override {
        CatRecord& part = form().record();
        // m_texts.front() is the code entry only because generalTab is built first and adds code
        // first; reordering the tabs or rows would change which field is required.
        if (m_texts.front().entry->text().trimmed().isEmpty()) {
            core::showFormMessage(core::FormMessage::CodeRequired);
            m_texts.front().entry->setFocus();
            return false;
        }
        // Prices are checked one by one. When one fails, the prices before it are already stored
        // in the record.
        for (const auto& field : m_prices)
            if (!takeNumber(field.entry, field.field, part.*field.member)) return false;
        double onHand = 0, minOrder = 0;
        if (!takeNumber(m_onHand, {"On Hand", kOnHandPicture}, onHand) ||
            !takeNumber(m_minOrder, {"Min Order Qty", kMinOrderPicture}, minOrder))
            return false;
        part.ON_HAND = runtime::Decimal::fromDouble(onHand);
        // The cast drops any fraction; 3.7 becomes 3.
        part.MIN_ORDER = static_cast<std::int32_t>(minOrder);
        for (const auto& field : m_texts)
            part.*field.member = field.entry->text().trimmed().toStdString();
        part.NOTES = m_notes->toPlainText().left(kNotesLimit).toStdString();
        return true;
    }

    QWidget* firstField() override { return m_texts.front().entry; }

private:
    QLineEdit* addText(QFormLayout* layout, const char* name, const QString& label,
                       std::string CatRecord::*member, int width) {
        auto* entry = textEntry(name, width);
        layout->addRow(label, entry);
        m_texts.push_back({entry, member});
        return entry;
    }

    QWidget* generalTab() {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        addText(layout, "code", "Code:", &CatRecord::CODE, 20);
        addText(layout, "barcode", "Barcode:", &CatRecord::BARCODE, 20);
        addText(layout, "desc", "Description:", &CatRecord::DESC, 35);
        auto* bin = addText(layout, "bin", "Bin", &CatRecord::BIN, 10);
        m_onHand = textEntry("onHand");
        layout->addRow("On Hand", m_onHand);
        addText(layout, "super", " Supersession:", &CatRecord::SUPER, 20);
        // The linked program keeps bin and stock while one is in use.
        const auto ctl = core::readControlRecord();
        // Only the rows are hidden. Bin and on hand are still shown and taken back, so their
        // stored values are kept.
        if (ctl && core::linkedProgramInUse(*ctl)) {
            layout->setRowVisible(bin, false);
            layout->setRowVisible(m_onHand, false);
        }
        return page;
    }

    QWidget* pricesTab(const core::SetRecord& names) {
        // The labels come from the set record's names VF1 to VF6, VF9 and VF10. VF7 and VF8 label
        // fields on the Other Details tab.
        const std::vector<std::pair<const std::string*, double CatRecord::*>> prices = {
            {&names.VF1, &CatRecord::SELL},  {&names.VF2, &CatRecord::SELL2},
            {&names.VF3, &CatRecord::SELL3}, {&names.VF4, &CatRecord::SELL4},
            {&names.VF5, &CatRecord::SELL5}, {&names.VF6, &CatRecord::SELL6},
            {&names.VF9, &CatRecord::LIST},  {&names.VF10, &CatRecord::COST}};
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        int number = 0;
        for (const auto& [name, member] : prices) {
            // The entries are named price1 to price8 in this list's order.
            auto* entry = textEntry(QString("price%1").arg(++number));
            entry->setAlignment(Qt::AlignRight);
            layout->addRow(QString::fromStdString(*name), entry);
            m_prices.push_back({entry, member, {*name, kPricePicture}});
        }
        return page;
    }

    QWidget* otherTab(const core::SetRecord& names) {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        addText(layout, "markupCode", "Markup code", &CatRecord::MARKUP_CODE, 5);
        addText(layout, "discountCode", "Discount code", &CatRecord::DISC_CODE, 5);
        addText(layout, "taxCode", "Tax code", &CatRecord::TAX_CODE, 5);
        addText(layout, "classCode", QString::fromStdString(names.VF7), &CatRecord::CLASS_CODE, 5);
        m_minOrder = textEntry("minOrder");
        layout->addRow("Min Order Qty", m_minOrder);
        addText(layout, "status", "Status", &CatRecord::STATUS, 1);
        addText(layout, "movement", "Movement Code", &CatRecord::MOVEMENT, 1);
        addText(layout, "spare", QString::fromStdString(names.VF8), &CatRecord::SPARE, 10);
        return page;
    }

    QWidget* notesTab() {
        auto* page = new QWidget;
        auto* layout = new QFormLayout(page);
        m_notes = new QPlainTextEdit;
        m_notes->setObjectName("notes");
        layout->addRow("Notes:", m_notes);
        return page;
    }

    QHBoxLayout* buttons(core::FormRequest request) {
        auto* row = new QHBoxLayout;
        // Previous and Next exist only when changing a part.
        if (request == core::FormRequest::Change) {
            auto* previous = new QPushButton("&Previous");
            previous->setObjectName("previous");
            connect(previous, &QPushButton::clicked, this, [this] { move(false); });
            auto* next = new QPushButton("&Next");
            next->setObjectName("next");
            connect(next, &QPushButton::clicked, this, [this] { move(true); });
            row->addWidget(previous);
            row->addWidget(next);
        }
        row->addStretch();
        auto* standard = okCancelButtons();
        auto* help = standard->addButton(QDialogButtonBox::Help);
        connect(help, &QPushButton::clicked, this,
                [this] { ProcedureRegistry::instance().run("Help", this, "catalogue"); });
        row->addWidget(standard);
        return row;
    }

    // Previous / Next: saves, then shows the neighbour in code order; at either end
    // the saved part stays.
    void move(bool forward) {
        // When saving fails, the form stays on the part being edited.
        if (!saveRecord()) return;
        const store::Position saved = m_table.position();
        // The key is set at the saved part so that next and previous walk code order from it.
        m_table.setKeyAtCurrent(m_table.key("K_CODE"));
        const bool found = forward ? m_table.next().ok() : m_table.previous().ok();
        if (!found) {
            core::showFormMessage(forward ? core::FormMessage::EndOfFile
                                          : core::FormMessage::BeginningOfFile);
            // At either end the table is put back on the saved part.
            m_table.reget(saved);
        }
        // The form takes the table's current record as its own before it is displayed.
        form().changeCurrent();
        display();
    }

    core::OpenedTable<CatRecord>& m_table;
    std::vector<TextField> m_texts;
    std::vector<PriceField> m_prices;
    QLineEdit* m_onHand = nullptr;
    QLineEdit* m_minOrder = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace

std::optional<store::Position> runPartForm(const QString& path, core::FormRequest request,
                                           store::Position position, QWidget* parent) {
    core::TableContext context;
    core::PriceFile file(context, path.toStdString());
    core::PriceHistory history(context, file.CAT);
    history.keep("form");
    // A change or delete on a position that cannot be read again ends with nothing.
    if (request != core::FormRequest::Insert && !file.CAT.reget(position)) return std::nullopt;
    if (request == core::FormRequest::Delete) {
        const CatRecord& part = file.CAT.record;
        // A delete shows no dialog; the form's remove gets a caption naming the part's code and
        // description.
        core::RecordForm<CatRecord>(context, file.CAT, request)
            .remove("Part " + part.CODE + "  " + part.DESC);
        return std::nullopt;
    }
    PartForm form(context, file, request, parent);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    // This is the table's position after the dialog closes, so after Previous or Next it is the
    // last part saved, not the first.
    return file.CAT.position();
}

void editBrowsedPart(core::CatalogueBrowser& browser, const QString& path,
                     core::FormRequest request, QWidget* parent) {
    const core::CatalogueRow* part = browser.current();
    if (request != core::FormRequest::Insert && !part) return;
    // An insert with no highlighted part passes 0, which runPartForm does not read for inserts.
    const auto saved = runPartForm(path, request, part ? part->position : 0, parent);
    // The browser is refreshed even after a cancel, because Previous or Next may already have
    // saved parts.
    browser.refresh();
    if (saved) browser.showPosition(*saved);
}

} // namespace coreui
