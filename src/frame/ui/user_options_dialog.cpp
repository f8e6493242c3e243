/*
 * Builds the Setup Options dialog from nine named check boxes, five general ones and four under
 * Print Options. They are filled from the options of the control record, which the dialog reads
 * through its own table context. OK gathers the boxes and saves them through saveOptionBoxes; on
 * success it emits optionsSaved and closes. A failed save shows a standard message and leaves the
 * dialog open. Every close passes through done, which stores the window geometry.
 */
#include "frame/ui/user_options_dialog.h"

#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "frame/user_options.h"
#include "pricefile/app_paths.h"
#include "pricefile/open_table.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace coreui {
namespace {
// The dialog's object name, and the key its geometry is restored and stored under.
const QString kProcedure = QStringLiteral("UserOptions");
}

// The control record this window reads and saves, on its own connection.
struct UserOptions::Tables {
    core::TableContext context;
    // Declared after context, so context is already built when ctl is constructed with it.
    core::OpenedTable<core::CtlRecord> ctl{context, core::systemTableName("CTL_FILE"),
                                           core::ctlLayout()};
};

// m_tables is created in the initializer list, so the control table is open before the body reads
// the record.
UserOptions::UserOptions(QWidget* parent) : QDialog(parent), m_tables(std::make_unique<Tables>()) {
    setObjectName(kProcedure);
    setWindowTitle("Setup Options");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Setup User Options");
    heading->setStyleSheet("font-weight: bold; font-size: 14px");
    layout->addWidget(heading);
    // The logo path is the main/logo entry of the program ini. A missing or unreadable file gives
    // a null pixmap, and then no image row is added.
    const QPixmap logo(
        QString::fromStdString(runtime::IniFile(core::appPaths().programIni).get("main", "logo")));
    if (!logo.isNull()) {
        auto* image = new QLabel;
        image->setPixmap(logo.scaledToHeight(64, Qt::SmoothTransformation));
        layout->addWidget(image);
    }
    // Each box's object name is the key box() finds it by, so these names must match the ones used
    // in initial and edited.
    for (auto [name, text] : {std::pair{"disableTooltips", "Disable Tools Tips"},
                              {"disablePrintPreview", "Disable Print Preview"},
                              {"hideMarkupScreen", "Hide Markup/Discount Screen"},
                              {"alternativePartsScreen", "Use Alternative Parts Screen"},
                              {"hideUpdateLinkedPrices", "Hide Update Linked Prices Button"}})
        layout->addWidget(addBox(name, text));
    // The tooltip can only be set here, once the box exists as a child of the dialog.
    box("alternativePartsScreen")
        ->setToolTip("User Selectable option to use Alternative parts display Screen");
    auto* print = new QGroupBox("Print Options");
    auto* printLayout = new QVBoxLayout(print);
    for (auto [name, text] : {std::pair{"noHeaderDetails", " Don't Print Header Details"},
                              {"noStockCodes", " Don't Print Stock Codes"},
                              {"noGstOnLines", " Don't Show GST on Lines"},
                              {"noLineAmounts", " Don't Print Line Amounts"}})
        printLayout->addWidget(addBox(name, text));
    layout->addWidget(print);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help runs the registered Help procedure with this dialog as parent and "options" as its
    // argument.
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [this] { ProcedureRegistry::instance().run("Help", this, "options"); });
    layout->addWidget(buttons);

    auto& ctl = m_tables->ctl;
    // With key -1 set, next reads the control record. When that fails the record is cleared, so
    // the boxes start from the cleared record's options.
    ctl.setKey(-1);
    if (!ctl.next()) ctl.clear();
    // Kept so that saveOptionBoxes can tell whether the user changed anything since the dialog
    // opened.
    m_opened = core::optionBoxesFrom(ctl.record.OPTIONS);
    const core::UserOptionBoxes& o = m_opened;
    const std::pair<const char*, bool> initial[] = {
        {"disableTooltips", o.disableTooltips},
        {"disablePrintPreview", o.disablePrintPreview},
        {"hideMarkupScreen", o.hideMarkupScreen},
        {"alternativePartsScreen", o.alternativePartsScreen},
        {"hideUpdateLinkedPrices", o.hideUpdateLinkedPrices},
        {"noHeaderDetails", o.noHeaderDetails},
        {"noStockCodes", o.noStockCodes},
        {"noGstOnLines", o.noGstOnLines},
        {"noLineAmounts", o.noLineAmounts}};
    // Every name in initial must belong to a box made above, since box() is dereferenced without a
    // check.
    for (const auto& [name, on] : initial)
        box(name)->setChecked(on);
    WindowGeometry::restore(this, kProcedure, false);
}

UserOptions::~UserOptions() = default;

QCheckBox* UserOptions::addBox(const QString& name, const QString& text) {
    auto* check = new QCheckBox(text);
    check->setObjectName(name);
    return check;
}

// findChild returns null for a name that addBox was never given; every caller here passes one of
// the nine names.
QCheckBox* UserOptions::box(const QString& objectName) const {
    return findChild<QCheckBox*>(objectName);
}

// Reads the boxes as they stand now. It is called only from accept, so the values are the ones
// saved.
core::UserOptionBoxes UserOptions::edited() const {
    core::UserOptionBoxes boxes;
    boxes.disableTooltips = box("disableTooltips")->isChecked();
    boxes.disablePrintPreview = box("disablePrintPreview")->isChecked();
    boxes.hideMarkupScreen = box("hideMarkupScreen")->isChecked();
    boxes.alternativePartsScreen = box("alternativePartsScreen")->isChecked();
    boxes.hideUpdateLinkedPrices = box("hideUpdateLinkedPrices")->isChecked();
    boxes.noHeaderDetails = box("noHeaderDetails")->isChecked();
    boxes.noStockCodes = box("noStockCodes")->isChecked();
    boxes.noGstOnLines = box("noGstOnLines")->isChecked();
    boxes.noLineAmounts = box("noLineAmounts")->isChecked();
    return boxes;
}

void UserOptions::accept() {
    const core::UserOptionBoxes boxes = edited();
    // On failure the dialog stays open with the boxes as the user left them. The message variant
    // is First only when the status code is kChangedByOtherStation.
    if (const store::Status status = core::saveOptionBoxes(m_tables->ctl, m_opened, boxes);
        !status) {
        core::standardMessage(15, {core::errorItem(status), m_tables->ctl.name()},
                              status.code == store::kChangedByOtherStation
                                  ? core::MessageVariant::First
                                  : core::MessageVariant::Second);
        return;
    }
    // Emitted before QDialog::accept, so listeners get the saved options while the dialog is still
    // open. QDialog::accept then ends in done, which stores the geometry.
    emit optionsSaved(boxes);
    QDialog::accept();
}

// accept, reject and the window's close button all end in done, so the geometry is stored however
// the dialog closes.
void UserOptions::done(int result) {
    WindowGeometry::store(this, kProcedure);
    QDialog::done(result);
}

} // namespace coreui
