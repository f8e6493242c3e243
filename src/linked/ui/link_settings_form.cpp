/*
 * Edits one LNK_File record in a form dialog: the linked program's name, description, data path,
 * stock file name and overwrite flags. Check boxes are paired with `LnkRecord` member pointers in
 * `m_flags`, so `showRecord`, `takeRecord` and `restoreFocusedField` copy every flag the same way.
 * The "Overwrite Bar Code" box has no member. It is read through `updateBarcodes` and kept through
 * `setUpdateBarcodes` when the dialog closes accepted. `takeRecord` gives an inserted record a new
 * ID, completes the definition and refuses a data path that `dataPathProblem` rejects.
 */
#include "linked/ui/link_settings_form.h"

#include "forms/ui/file_dialogs.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/procedure_registry.h"
#include "linked/link_settings.h"
#include "runtime/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>

namespace linkedui {
namespace {

using linked::LnkRecord;
using Flag = std::int32_t LnkRecord::*;

// `name` becomes the check box's object name, which `enableByStockName` uses to find boxes.
// `caption` is the visible text.
struct FlagBox {
    const char* name;
    const char* caption;
    Flag flag; // null for the bar-code choice, which is the user's, not the definition's
};

// List order sets the grid places, two per row: entry i goes to row i/2, column i%2. The bar-code
// box, entry 3, therefore sits at row 1, column 1.
const FlagBox kExportBoxes[] = {
    {"owriteDesc", "Overwrite Desc", &LnkRecord::OWRITE_DESC},
    {"owriteCost", "Overwrite cost", &LnkRecord::OWRITE_COST},
    {"owriteList", "Overwite List Price", &LnkRecord::OWRITE_SPARE1},
    {"owriteBarcode", "Overwrite Bar Code", nullptr},
    {"owriteGroup", "Overwrite Group", &LnkRecord::OWRITE_GRP},
    {"owriteSubGroup", "Overwrite SubGroup", &LnkRecord::OWRITE_SUBGRP},
    {"owritePrefSupp", "Overwrite  Pref Supp", &LnkRecord::OWRITE_PREFSUPP}};
// Entry i is the flag behind the box "Overwrite Sell i+1".
const Flag kSellFlags[] = {&LnkRecord::OWRITE_SELL1, &LnkRecord::OWRITE_SELL2,
                           &LnkRecord::OWRITE_SELL3, &LnkRecord::OWRITE_SELL4,
                           &LnkRecord::OWRITE_SELL5, &LnkRecord::OWRITE_SELL6};

// The drop list's values; the first keeps the trailing space it always had.
const QStringList kProgramNames = {"Torquely ", "KORVO"};

// The drop list's entry for a stored type, which lost the trailing space; -1 for none.
int programIndex(const std::string& type) {
    // Names are compared trimmed, so a stored "Torquely" finds the "Torquely " entry. A -1 result
    // leaves the combo box with no selection.
    for (int i = 0; i < kProgramNames.size(); ++i)
        if (kProgramNames[i].trimmed().toStdString() == type) return i;
    return -1;
}

class LinkSettingsForm : public coreui::FormDialog<LnkRecord> {
public:
    LinkSettingsForm(core::TableContext& context, core::OpenedTable<LnkRecord>& lnk,
                     core::FormRequest request, QWidget* parent)
        : FormDialog(context, lnk, request, "UpdateLNK_File", parent), m_context(context) {
        setWindowTitle(request == core::FormRequest::Insert ? "Adding a LNK_File Record"
                                                            : "Changing a LNK_File Record");
        auto* tabs = new QTabWidget;
        tabs->addTab(generalTab(), "General");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        auto* buttons = okCancelButtons();
        auto* help = buttons->addButton(QDialogButtonBox::Help);
        connect(help, &QPushButton::clicked, this,
                [this] { coreui::ProcedureRegistry::instance().run("Help", this, "linked"); });
        layout->addWidget(buttons);
        // Ctrl+R restores whichever field has focus.
        auto* restore = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
        restore->setObjectName("restoreField");
        connect(restore, &QShortcut::activated, this, [this] { restoreFocusedField(); });
        // The bar-code box is set after `showRecord`, because `showRecord` fills only the paired
        // flags. `enableByStockName` runs only here, from the stock name as loaded. Editing that
        // field does not change which boxes are enabled.
        restorePlace();
        showRecord();
        m_barcodes->setChecked(linked::updateBarcodes());
        enableByStockName();
    }

    // After a completed insert or change the bar-code choice is kept for the user.
    void done(int result) override {
        // The bar-code choice is saved only when the dialog closes accepted. If saving fails, a
        // warning is shown and the dialog still closes with its result.
        if (result == Accepted && !linked::setUpdateBarcodes(m_barcodes->isChecked()))
            runtime::showMessage({"pricedex",
                                  "The choice \"Overwrite Bar Code\" could not be kept: "
                                  "the program's INI file cannot be written.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        FormDialog::done(result);
    }

protected:
    void showRecord() override {
        const LnkRecord& link = form().record();
        m_program->setCurrentIndex(programIndex(link.PROG_NAME));
        m_description->setText(QString::fromStdString(link.PROG_DESC));
        m_dataPath->setText(QString::fromStdString(link.DATAPATH));
        m_stockName->setText(QString::fromStdString(link.STOCKNAME));
        // Any nonzero flag shows as checked; `takeRecord` writes back only 1 or 0.
        for (const auto& [box, flag] : m_flags)
            box->setChecked(link.*flag != 0);
    }

    bool takeRecord() override {
        LnkRecord& link = form().record();
        // Only an insert whose ID is still 0 gets the next ID; any other ID is kept.
        if (form().request() == core::FormRequest::Insert && link.ID == 0)
            link.ID = linked::nextLinkId(m_context);
        // The combo text is trimmed, so the trailing space of "Torquely " is never stored.
        link.PROG_NAME = m_program->currentText().trimmed().toStdString();
        link.PROG_DESC = m_description->text().toStdString();
        link.DATAPATH = m_dataPath->text().trimmed().toStdString();
        link.STOCKNAME = m_stockName->text().trimmed().toStdString();
        for (const auto& [box, flag] : m_flags)
            link.*flag = box->isChecked() ? 1 : 0;
        // The path check runs on the completed record. On a problem, `takeRecord` returns false
        // with focus on the data path field.
        linked::completeDefinition(link);
        if (const std::string problem = linked::dataPathProblem(link); !problem.empty()) {
            runtime::showMessage(
                {"FOLDER ERROR", problem, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            m_dataPath->setFocus();
            return false;
        }
        return true;
    }

    QWidget* firstField() override { return m_program; }

private:
    QWidget* generalTab() {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* fields = new QFormLayout;
        m_program = new QComboBox;
        m_program->setObjectName("programName");
        m_program->addItems(kProgramNames);
        fields->addRow("Program Name:", m_program);
        m_description = coreui::textEntry("description", 25);
        fields->addRow("Description", m_description);
        fields->addRow("Data Path of Program", dataPathRow());
        m_stockName = coreui::textEntry("stockName", 20);
        fields->addRow("Stock File Name:", m_stockName);
        layout->addLayout(fields);
        layout->addWidget(exportOptions());
        layout->addWidget(sellOptions());
        return page;
    }

    QWidget* dataPathRow() {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        m_dataPath = coreui::textEntry("dataPath", 100);
        auto* browse = new QPushButton("...");
        browse->setObjectName("chooseDataPath");
        // Keeps the browse button from becoming the default button when it gets focus.
        browse->setAutoDefault(false);
        // The folder dialog starts from the current text. An empty result, such as a cancel,
        // leaves the field as it is.
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString chosen = coreui::chooseFolder(
                this, {"LinkedProgram", "Path to Linked Program", m_dataPath->text(), {}});
            if (!chosen.isEmpty()) m_dataPath->setText(chosen);
        });
        layout->addWidget(m_dataPath, 1);
        layout->addWidget(browse);
        return row;
    }

    QGroupBox* exportOptions() {
        m_exportGroup = new QGroupBox("Data Export Options");
        auto* grid = new QGridLayout(m_exportGroup);
        int i = 0;
        for (const FlagBox& box : kExportBoxes) {
            auto* check = coreui::checkBox(box.name, box.caption);
            grid->addWidget(check, i / 2, i % 2);
            ++i;
            // The entry without a flag becomes `m_barcodes` and is kept out of `m_flags`, so
            // record copies never touch it.
            if (box.flag) m_flags.emplace_back(check, box.flag);
            if (!box.flag) m_barcodes = check;
        }
        return m_exportGroup;
    }

    QGroupBox* sellOptions() {
        auto* group = new QGroupBox("Sell Price Options");
        auto* grid = new QGridLayout(group);
        // Six sell boxes, three per row, are appended to `m_flags` after the export flags.
        for (int i = 0; i < 6; ++i) {
            auto* check = coreui::checkBox(QString("owriteSell%1").arg(i + 1),
                                           QString("Overwrite Sell %1").arg(i + 1));
            grid->addWidget(check, i / 3, i % 3);
            m_flags.emplace_back(check, kSellFlags[i]);
        }
        return group;
    }

    void enableByStockName() {
        const auto controls = linked::exportOptionControls(form().record().STOCKNAME);
        // When no export option applies, the whole group is disabled. Otherwise only the subgroup
        // and preferred-supplier boxes are switched one by one.
        m_exportGroup->setEnabled(controls.any);
        findChild<QCheckBox*>("owriteSubGroup")->setEnabled(controls.subGroup);
        findChild<QCheckBox*>("owritePrefSupp")->setEnabled(controls.preferredSupplier);
    }

    // The focused field gets back the value it had when the form opened.
    void restoreFocusedField() {
        // Values come from the record as the form received it. The bar-code box instead goes back
        // to the saved setting.
        const LnkRecord& original = form().original();
        QWidget* focused = focusWidget();
        if (focused == m_program) {
            m_program->setCurrentText(QString::fromStdString(original.PROG_NAME));
        } else if (focused == m_description) {
            m_description->setText(QString::fromStdString(original.PROG_DESC));
        } else if (focused == m_dataPath) {
            m_dataPath->setText(QString::fromStdString(original.DATAPATH));
        } else if (focused == m_stockName) {
            m_stockName->setText(QString::fromStdString(original.STOCKNAME));
        } else if (focused == m_barcodes) {
            m_barcodes->setChecked(linked::updateBarcodes());
        }
        // Runs after the chain above, so a focused flag box is matched here whatever the chain
        // did.
        for (const auto& [box, flag] : m_flags)
            if (focused == box) box->setChecked(original.*flag != 0);
    }

    core::TableContext& m_context;
    QComboBox* m_program = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_dataPath = nullptr;
    QLineEdit* m_stockName = nullptr;
    QGroupBox* m_exportGroup = nullptr;
    QCheckBox* m_barcodes = nullptr;
    std::vector<std::pair<QCheckBox*, Flag>> m_flags;
};

} // namespace

// Returns true only when the dialog was accepted.
bool runLinkSettingsForm(core::TableContext& context, core::OpenedTable<LnkRecord>& lnk,
                         core::FormRequest request, QWidget* parent) {
    return LinkSettingsForm(context, lnk, request, parent).exec() == QDialog::Accepted;
}

} // namespace linkedui
