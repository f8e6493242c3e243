/*
 * Shows one part of a price file at a time, reading it through a CatalogueBrowser that this window
 * owns. The constructor builds the widgets, moves the browser to the first part and calls
 * showCurrent, which rewrites every label from browser->current(). Every later action (Back,
 * Forward, lookup, saving notes, running another procedure) moves or refreshes the browser and
 * then calls showCurrent again. m_loading is set while showCurrent fills the notes box, so loading
 * a part does not count as an edit. Only a real edit shows Save, which confirmLeaving checks
 * before the window closes.
 */
#include "catalogue/ui/parts_details_window.h"

#include "catalogue/catalogue_browser.h"
#include "catalogue/part_details.h"
#include "catalogue/ui/price_history_view.h"
#include "catalogue/ui/select_cat_file.h"
#include "catalogue/ui/superseded_order.h"
#include "forms/ui/app_icons.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/record_rules.h"
#include "pricefile/standard_message.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace coreui {
namespace {

// Used as this widget's object name, and as the key under which the MDI frame's geometry is stored
// when the window closes.
const QString kProcedure = QStringLiteral("PartDetails");

// Formats every price and cost cell on the Details tab with the same picture.
QString money(double value) {
    return pictureText(value, "@n10.2");
}

} // namespace

PartsDetailsWindow::PartsDetailsWindow(const QString& path, QWidget* parent)
    : QWidget(parent), m_path(path),
      m_browser(std::make_unique<core::CatalogueBrowser>(path.toStdString(), 1)) {
    setObjectName(kProcedure);
    setWindowIcon(appIcon(AppIcon::Book));
    buildLayout();
    // A current row must exist before the first showCurrent; on an empty file current() is null
    // and showCurrent blanks the fields instead.
    m_browser->first();
    showCurrent();
}

// Defaulted here rather than in the header because destroying the unique_ptr needs the complete
// CatalogueBrowser, which the header only forward-declares.
PartsDetailsWindow::~PartsDetailsWindow() = default;

void PartsDetailsWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Price Details");
    heading->setStyleSheet("font-weight: bold; font-size: 14px");
    layout->addWidget(heading);
    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    m_search->setMaxLength(20);
    auto* lookup = new QPushButton("...");
    lookup->setObjectName("lookup");
    searchRow->addWidget(new QLabel("Search:"));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(lookup);
    layout->addLayout(searchRow);
    // Return in the search box and the "..." button both run lookUp.
    connect(m_search, &QLineEdit::returnPressed, this, &PartsDetailsWindow::lookUp);
    connect(lookup, &QPushButton::clicked, this, &PartsDetailsWindow::lookUp);

    auto* body = new QHBoxLayout;
    auto* tabs = new QTabWidget;
    auto* details = new QWidget;
    auto* detailsLayout = new QVBoxLayout(details);
    m_fields = new QLabel;
    m_fields->setObjectName("fields");
    m_fields->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailsLayout->addWidget(m_fields);
    auto* superRow = new QHBoxLayout;
    m_back = new QPushButton("&Back");
    m_forward = new QPushButton("&Forward");
    m_back->setObjectName("back");
    m_forward->setObjectName("forward");
    // Back and Forward only move the browser; showCurrent then redraws the part and enables each
    // button again.
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_browser->back();
        showCurrent();
    });
    connect(m_forward, &QPushButton::clicked, this, [this] {
        m_browser->forward();
        showCurrent();
    });
    superRow->addWidget(m_back);
    superRow->addWidget(m_forward);
    superRow->addStretch();
    detailsLayout->addLayout(superRow);
    auto* prices = new QGroupBox("Prices");
    auto* grid = new QGridLayout(prices);
    // Grid row 0 holds the column headings, and rows 1 to 3 hold one sell each, with the sell's
    // name in column 0. priceText(sell, column) reads m_prices[sell][column], so priceText(1, 2)
    // is the inc-tax price of the second sell.
    const char* headings[] = {"Ex Tax", "GST Value", "Inc Tax"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(headings[c]), 0, c + 1, Qt::AlignRight);
    for (int r = 0; r < 3; ++r) {
        m_priceHeadings[r] = new QLabel;
        grid->addWidget(m_priceHeadings[r], r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            m_prices[r][c] = new QLabel;
            grid->addWidget(m_prices[r][c], r + 1, c + 1, Qt::AlignRight);
        }
    }
    detailsLayout->addWidget(prices);
    m_costGroup = new QGroupBox("Costs");
    m_costs = new QLabel;
    m_costs->setObjectName("costs");
    (new QVBoxLayout(m_costGroup))->addWidget(m_costs);
    // Costs stay hidden until Zoom toggles them.
    m_costGroup->hide();
    detailsLayout->addWidget(m_costGroup);
    auto* buttons = new QHBoxLayout;
    auto* zoom = new QPushButton("&Zoom");
    zoom->setObjectName("zoom");
    connect(zoom, &QPushButton::clicked, this, [this] {
        m_costGroup->setVisible(!m_costGroup->isVisible());
        // The costs take room: the window grows (inside the frame) to show them whole.
        WindowGeometry::fitWindowOf(this);
    });
    m_order = new QPushButton("O&rder Part");
    // codeToOrder returns the replacement code, the part's own code, or empty when the question is
    // cancelled. Only a non-empty code runs QuickOrders. The list is refreshed either way.
    connect(m_order, &QPushButton::clicked, this, [this] {
        if (const QString code = codeToOrder(*m_browser); !code.isEmpty())
            ProcedureRegistry::instance().runList("QuickOrders", this, {m_path, code});
        refreshList();
    });
    buttons->addWidget(zoom);
    buttons->addWidget(m_order);
    buttons->addStretch();
    detailsLayout->addLayout(buttons);
    detailsLayout->addStretch();
    tabs->addTab(details, "Details");
    m_history = new PriceHistoryView;
    tabs->addTab(m_history, "Price History");
    // The history is read when its tab is shown, so that paging through parts stays quick.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { showHistory(); });
    body->addWidget(tabs, 2);

    auto* side = new QVBoxLayout;
    m_picture = new QLabel;
    m_picture->setObjectName("picture");
    // The fixed size is the box that showCurrent scales each picture into.
    m_picture->setFixedSize(220, 180);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    m_hazard = new QLabel;
    side->addWidget(m_picture);
    side->addWidget(m_hazard);
    side->addWidget(new QLabel("NOTES:"));
    m_notes = new QPlainTextEdit;
    side->addWidget(m_notes, 1);
    m_save = new QPushButton("Sa&ve");
    m_save->setObjectName("save");
    // Save appears only after the notes are edited, and its visibility is what confirmLeaving
    // takes as "unsaved".
    m_save->hide();
    side->addWidget(m_save);
    body->addLayout(side, 1);
    layout->addLayout(body, 1);
    // Filling the notes in showCurrent also emits textChanged; m_loading keeps that from showing
    // Save.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading) return;
        m_save->show();
        setWindowTitle("Record Will Be Changed");
    });
    connect(m_save, &QPushButton::clicked, this, &PartsDetailsWindow::saveNotes);
    auto* close = new QPushButton("Close");
    // Goes through closeCatalogue so that, inside an MDI frame, the frame closes and not only this
    // widget.
    connect(close, &QPushButton::clicked, this, &PartsDetailsWindow::closeCatalogue);
    layout->addWidget(close, 0, Qt::AlignRight);
}

// Returns the label's text, which is empty when no part is current.
QString PartsDetailsWindow::priceText(int sell, int column) const {
    return m_prices[sell][column]->text();
}

// Reads the history only while its tab is visible; the tab-change signal covers the case where the
// tab is shown later.
void PartsDetailsWindow::showHistory() {
    if (m_history->isVisible()) m_history->setChanges(m_browser->priceHistory());
}

// Every call resets the title and hides Save, so each part shown starts unchanged. m_loading is
// cleared on both the empty and the full path.
void PartsDetailsWindow::showCurrent() {
    showHistory();
    m_loading = true;
    setWindowTitle("Details for " + m_path);
    m_save->hide();
    const core::CatalogueRow* row = m_browser->current();
    // Forward needs a SUPER code on the part; Back needs a non-empty origin in the browser to go
    // back to.
    m_forward->setEnabled(row && !row->part.SUPER.empty());
    m_back->setEnabled(!m_browser->origin().empty());
    const core::SetRecord& s = m_browser->settings();
    // The sell headings come from the settings record, so they show even when there is no part.
    const std::string sellNames[3] = {s.VF1, s.VF2, s.VF3};
    for (int r = 0; r < 3; ++r) {
        m_priceHeadings[r]->setText(QString::fromStdString(sellNames[r]));
        const auto n = static_cast<std::size_t>(r);
        m_prices[r][0]->setText(row ? money(row->prices.SELL_EX[n]) : QString());
        m_prices[r][1]->setText(row ? money(row->prices.SELL_TAX[n]) : QString());
        m_prices[r][2]->setText(row ? money(row->prices.SELL_INC[n]) : QString());
    }
    // With no part, the prices are already blank; the fields, notes and picture are cleared and
    // the rest is skipped.
    if (!row) {
        m_fields->clear();
        m_notes->clear();
        m_picture->clear();
        m_loading = false;
        return;
    }
    const auto& part = row->part;
    const auto weight = core::partWeight(part.SPARE);
    // STATUS "N" is shown as "N.L.A." and also hides the Order button.
    const bool noLongerAvailable = part.STATUS == "N";
    // The first arg call fills %1 to %6 and the next two fill %7 and %8. Weight is left blank when
    // partWeight gives no value.
    m_fields->setText(
        QString("CODE: %1\nDESC: %2\nSUPERSESSION: %3\nSTATUS: %4\nON HAND: %5   BIN: %6   Min "
                "Order %7\n"
                "WEIGHT: %8")
            .arg(QString::fromStdString(part.CODE), QString::fromStdString(part.DESC),
                 QString::fromStdString(part.SUPER),
                 noLongerAvailable ? QString("N.L.A.") : QString::fromStdString(part.STATUS),
                 QString::fromStdString(part.ON_HAND.toString(2)), QString::fromStdString(part.BIN))
            .arg(part.MIN_ORDER)
            .arg(weight ? pictureText(*weight, "@n10.4") : QString()));
    m_order->setVisible(!noLongerAvailable);
    m_hazard->setText(row->hazardous() ? "HAZARDOUS" : "");
    // The style is set every time; when the part is not hazardous the label text is simply empty.
    m_hazard->setStyleSheet("color: red; font-weight: bold");
    // List and cost carry their own column names (VF9, VF10); VF4 and VF5 name sells 4 and 5.
    m_costs->setText(
        QString("%1 %2\nDISC %3 %4 %5\n%6 %7\nTAX %8 %9 %10\nCOST Inc: %11\nMARK UP %12 %13 %14")
            .arg(QString::fromStdString(s.VF9), money(part.LIST),
                 QString::fromStdString(part.DISC_CODE), pictureText(row->discountRate, "@n-6.2"),
                 money(row->prices.DISC_VALUE), QString::fromStdString(s.VF10),
                 money(row->prices.COST_EX), QString::fromStdString(part.TAX_CODE),
                 pictureText(row->taxRate, "@n-7.3"))
            .arg(money(row->prices.COST_TAX), money(row->prices.COST_INC),
                 QString::fromStdString(part.MARKUP_CODE), pictureText(row->markupRate, "@n-7.3"),
                 money(row->prices.MARKUP_VALUE)));
    // The path is built from the picture folder and the part code. A missing or unreadable file
    // gives a null pixmap, and the box is cleared; otherwise the picture is scaled to the box,
    // keeping its shape.
    const QPixmap picture(
        QString::fromStdString(core::partPicture(core::pictureFolder(), part.CODE)));
    if (picture.isNull())
        m_picture->clear();
    else
        m_picture->setPixmap(
            picture.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_notes->setPlainText(QString::fromStdString(part.NOTES));
    m_loading = false;
}

// Loads the record whose CODE matches by the K_CODE key, after clearing the file's record buffer.
// On a miss it returns false and leaves the browser where it was; on a hit the browser moves to
// that record's position.
bool PartsDetailsWindow::showCode(const QString& code) {
    auto& cat = m_browser->priceFile().CAT;
    cat.clear();
    cat.record.CODE = code.toStdString();
    if (!cat.get(cat.key("K_CODE"))) return false;
    m_browser->showPosition(cat.position());
    showCurrent();
    return true;
}

void PartsDetailsWindow::lookUp() {
    const QString code = m_search->text().trimmed();
    // Text ending in ".*" returns at once, with neither a lookup nor the picker.
    if (code.endsWith(".*")) return;
    // A code that is found is shown directly. An empty or unknown code opens the picker instead,
    // and an accepted, non-empty choice is then shown.
    if (!code.isEmpty() && showCode(code)) return;
    SelectCAT_File picker(m_path, this);
    if (picker.exec() == QDialog::Accepted && !picker.chosenCode().isEmpty())
        showCode(picker.chosenCode());
}

// Re-reads the stored record at the shown part's position and writes the notes only if that record
// still equals the part on screen. A failed write is retried for as long as the answer to the
// message is Yes. Both paths then refresh and redraw, so the window shows the stored part and Save
// is hidden again.
void PartsDetailsWindow::saveNotes() {
    const core::CatalogueRow* row = m_browser->current();
    if (!row) return;
    auto& cat = m_browser->priceFile().CAT;
    // reget overwrites cat.record, so the comparison is between the stored record and the row the
    // browser last loaded.
    if (!cat.reget(row->position) || !(cat.record == row->part)) {
        core::standardMessage(15); // changed or deleted since it was shown: show the stored part
    } else {
        cat.record.NOTES = m_notes->toPlainText().toStdString();
        while (core::updateRecord(cat, false) == core::WriteResult::Failed &&
               core::standardMessage(16) == runtime::Yes) {
        }
    }
    m_browser->refresh();
    showCurrent();
}

// Runs the named procedure for this price file, then reloads the shown part through the browser so
// changes made there are visible.
void PartsDetailsWindow::runProcedure(const QString& name) {
    ProcedureRegistry::instance().run(name, this, m_path);
    refreshList();
}

void PartsDetailsWindow::refreshList() {
    m_browser->refresh();
    showCurrent();
}

bool PartsDetailsWindow::confirmLeaving() {
    // A hidden Save button means the notes have not been edited since the part was shown.
    if (m_save->isHidden()) return true;
    // Yes saves and then allows leaving, No allows leaving without saving, and any other answer
    // keeps the window open.
    switch (core::standardMessage(33)) {
    case runtime::Yes:
        saveNotes();
        return true;
    case runtime::No:
        return true;
    default:
        return false;
    }
}

void PartsDetailsWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open. The geometry is stored only when the window sits
    // in an MDI subwindow.
    if (!confirmLeaving()) return event->ignore();
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        WindowGeometry::store(frame, kProcedure);
    event->accept();
}

// Inside an MDI frame the frame is closed; a standalone window closes itself.
void PartsDetailsWindow::closeCatalogue() {
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

// Each open method runs one procedure by its registry name through runProcedure, which refreshes
// this window afterwards.
void PartsDetailsWindow::openDiscounts() {
    runProcedure("BrowseDIS_File");
}
void PartsDetailsWindow::openTaxes() {
    runProcedure("BrowseTAX_File");
}
void PartsDetailsWindow::openMarkups() {
    runProcedure("BrowseMKU_FILE");
}
void PartsDetailsWindow::openSettings() {
    runProcedure("UpdateSET_File");
}
void PartsDetailsWindow::openMatrix() {
    runProcedure("BrowseMTX_File");
}
void PartsDetailsWindow::openOrders() {
    runProcedure("BrowseORH_FILE");
}

} // namespace coreui
