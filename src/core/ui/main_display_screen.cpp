/*
 * Shows one price file's catalogue as an MDI child over a CatalogueBrowser, which owns the page of
 * rows, the highlight, the sort order, the tags and the show filter. The table view holds only the
 * browser's current page through CataloguePageModel. A separate three-position scroll bar turns
 * slider actions into browser moves. Each user action changes the browser first and then calls
 * showPage. showPage reloads the model and brings the selection, detail panels, captions and
 * column visibility in line. Closing stores the window geometry, the column layout and the last
 * database path, and clears the tags.
 */
#include "core/ui/main_display_screen.h"

#include "core/app_paths.h"
#include "core/catalogue_browser.h"
#include "core/option_flags.h"
#include "core/standard_message.h"
#include "core/table_names.h"
#include "core/ui/app_icons.h"
#include "core/ui/catalogue_keys.h"
#include "core/ui/catalogue_page_model.h"
#include "core/ui/part_form.h"
#include "core/ui/picture_text.h"
#include "core/ui/procedure_registry.h"
#include "core/ui/window_geometry.h"
#include "core/window_state.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace coreui {
namespace {

// Also the section name used for window geometry and the stored list layout.
const QString kProcedure = QStringLiteral("MainDisplayScreen");
const QString kListName = QStringLiteral("?Browse:1");
// Changes whenever the built-in columns change, so a stored layout of older columns is dropped.
const QString kBuiltInFormat = QStringLiteral("pricedex-catalogue-columns-1");

} // namespace

// The page starts at 20 rows; adjustPageSize later fits it to the viewport.
MainDisplayScreen::MainDisplayScreen(const QString& path, QWidget* parent)
    : QWidget(parent), m_path(path),
      m_browser(std::make_unique<core::CatalogueBrowser>(path.toStdString(), 20)) {
    setObjectName(kProcedure);
    setWindowTitle("Browsing " + path);
    setWindowIcon(appIcon(AppIcon::Book));
    m_model = new CataloguePageModel(*m_browser, this);
    buildLayout();
    // The result is either a stored header layout in hex or the built-in marker. Only a stored
    // layout is restored; the marker keeps the default columns.
    const std::string format =
        core::chooseListFormat(core::appPaths().windowStateIni, kProcedure.toStdString(),
                               kListName.toStdString(), kBuiltInFormat.toStdString());
    if (format != kBuiltInFormat.toStdString())
        m_list->horizontalHeader()->restoreState(
            QByteArray::fromHex(QByteArray::fromStdString(format)));
    m_browser->first();
    showPage();
    showLastImported();
    // Deferred to the event loop, so the window is fully set up before a read error can close it.
    QTimer::singleShot(0, this, [this] { checkReadError(); });
}

MainDisplayScreen::~MainDisplayScreen() = default;

void MainDisplayScreen::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_updated = new QLabel;
    m_search = new QLineEdit;
    m_search->setObjectName("search");
    m_search->setMaxLength(35);
    m_search->setPlaceholderText("Search");
    m_totalTagged = new QLabel;
    top->addWidget(m_updated);
    top->addStretch();
    top->addWidget(m_totalTagged);
    top->addWidget(new QLabel("Search"));
    top->addWidget(m_search);
    layout->addLayout(top);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_browser->searchDescription(m_search->text().toStdString());
        // The tab is set from the browser after the search, so it shows whatever order the search
        // left.
        m_tabs->setCurrentIndex(static_cast<int>(m_browser->order()));
        showPage();
        m_list->setFocus();
    });

    m_tabs = new QTabBar;
    m_tabs->setObjectName("orders");
    for (const char* caption : {"Code", "Description", "Group", "SubGroup"})
        m_tabs->addTab(caption);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // updateCaptions also sets the current tab, which emits this signal; the early return
        // stops that from reapplying the same order and reloading.
        if (index == static_cast<int>(m_browser->order())) return;
        m_browser->setOrder(static_cast<core::SortOrder>(index));
        showPage();
    });
    layout->addWidget(m_tabs);

    auto* listRow = new QHBoxLayout;
    m_list = new QTableView;
    m_list->setObjectName("list");
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own bar is switched off because the model holds only one page.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsMovable(true);
    m_list->setColumnWidth(CataloguePageModel::Tag, 26);
    m_list->setColumnWidth(CataloguePageModel::Description, 220);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &MainDisplayScreen::showPopup);
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this] { editPart(core::FormRequest::Change); });
    m_scroll = new QScrollBar(Qt::Vertical);
    // With range 0..2 and showPage resetting the value to 1, the thumb sits in the middle. Step,
    // page and end actions therefore stay available in both directions.
    m_scroll->setRange(0, 2);
    m_scroll->setPageStep(1);
    connect(m_scroll, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            m_browser->lineDown();
            break;
        case QAbstractSlider::SliderSingleStepSub:
            m_browser->lineUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            m_browser->pageDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            m_browser->pageUp();
            break;
        case QAbstractSlider::SliderToMinimum:
            m_browser->first();
            break;
        case QAbstractSlider::SliderToMaximum:
            m_browser->last();
            break;
        default:
            // Other actions, such as dragging the thumb, neither move the browser nor redraw.
            return;
        }
        showPage();
    });
    listRow->addWidget(m_list, 1);
    listRow->addWidget(m_scroll);
    layout->addLayout(listRow, 1);
    layout->addWidget(buildDetailGroups());
    layout->addWidget(buildButtons());
}

QWidget* MainDisplayScreen::buildDetailGroups() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_detailGroup = new QGroupBox("Rates");
    m_details = new QLabel;
    m_details->setObjectName("details");
    (new QVBoxLayout(m_detailGroup))->addWidget(m_details);
    auto* supersession = new QGroupBox("Supersession:");
    auto* superLayout = new QHBoxLayout(supersession);
    m_supersession = new QLabel;
    m_supersession->setObjectName("supersession");
    superLayout->addWidget(m_supersession, 1);
    addButton(supersession, "forward", "F&orward", [this] {
        m_browser->forward();
        showPage();
    });
    addButton(supersession, "back", "&Back", [this] {
        m_browser->back();
        showPage();
    });
    auto* stock = new QGroupBox("Stock");
    m_stock = new QLabel;
    m_stock->setObjectName("stock");
    (new QVBoxLayout(stock))->addWidget(m_stock);
    layout->addWidget(m_detailGroup, 2);
    layout->addWidget(supersession, 2);
    layout->addWidget(stock, 1);
    return row;
}

QPushButton* MainDisplayScreen::addButton(QWidget* parent, const QString& name, const QString& text,
                                          std::function<void()> action) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // When the parent has a layout, the button is appended to it.
    if (parent->layout()) parent->layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return button;
}

QWidget* MainDisplayScreen::buildButtons() {
    auto* bar = new QWidget;
    auto* layout = new QGridLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::vector<std::pair<QString, QString>> procedures = {{"quickOrder", "&Quick Order"},
                                                                 {"insert", "&Insert"},
                                                                 {"change", "&Change"},
                                                                 {"delete", "&Delete"}};
    int column = 0;
    for (const auto& [name, text] : procedures) {
        // Any name other than insert or change maps to Delete; for quickOrder this request is
        // never used because that button runs QuickOrders instead.
        const auto request = name == "insert"   ? core::FormRequest::Insert
                             : name == "change" ? core::FormRequest::Change
                                                : core::FormRequest::Delete;
        const bool quickOrder = name == "quickOrder";
        layout->addWidget(addButton(bar, name, text,
                                    [this, request, quickOrder] {
                                        if (quickOrder)
                                            runProcedure("QuickOrders");
                                        else
                                            editPart(request);
                                    }),
                          0, column++);
    }
    // Buttons that change the browse state and then show the page again: row, name, caption.
    struct PageAction {
        int row;
        const char* name;
        const char* text;
        std::function<void(core::CatalogueBrowser&)> apply;
    };
    // The empty captions are set by updateCaptions on every showPage from the current flag and
    // mode.
    const PageAction pageActions[] = {
        {0, "discountToggle", "", [](core::CatalogueBrowser& b) { b.toggleOtherDiscount(); }},
        {0, "taxToggle", "", [](core::CatalogueBrowser& b) { b.toggleTaxDisplay(); }},
        {1, "tag", "&Tag", [](core::CatalogueBrowser& b) { b.toggleHighlighted(); }},
        {1, "tagAll", "tag &All", [](core::CatalogueBrowser& b) { b.tagAll(); }},
        {1, "untagAll", "&Untag all", [](core::CatalogueBrowser& b) { b.untagAll(); }},
        {1, "revTags", "&Rev tags", [](core::CatalogueBrowser& b) { b.reverseTags(); }},
        {1, "showMode", "", [](core::CatalogueBrowser& b) { b.cycleShowMode(); }}};
    // Row 0 continues after the four procedure buttons, while row 1 starts at column 0. Example:
    // quickOrder through delete take columns 0 to 3 of row 0, and the two toggles take columns 4
    // and 5.
    int nextColumn[2] = {column, 0};
    for (const PageAction& action : pageActions) {
        auto apply = action.apply;
        layout->addWidget(addButton(bar, action.name, action.text,
                                    [this, apply] {
                                        apply(*m_browser);
                                        showPage();
                                    }),
                          action.row, nextColumn[action.row]++);
    }
    // Close and Help follow the five row-1 page buttons, at columns 5 and 6.
    column = nextColumn[1];
    layout->addWidget(addButton(bar, "close", "Close", [this] { closeCatalogue(); }), 1, column++);
    layout->addWidget(
        addButton(bar, "help", "Help",
                  [this] { ProcedureRegistry::instance().run("Help", this, "catalogue"); }),
        1, column++);
    return bar;
}

// Looks up by object name; the names used are those given in buildButtons and buildDetailGroups.
QPushButton* MainDisplayScreen::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

void MainDisplayScreen::showPage() {
    m_model->reload();
    // The browser's highlight is a row index within the page, negative when there is none.
    const int row = m_browser->highlighted();
    if (row >= 0) m_list->selectRow(row);
    m_scroll->setValue(1);
    updateDetails();
    updateCaptions();
    applyColumnHiding();
}

void MainDisplayScreen::updateCaptions() {
    const core::SetRecord& s = m_browser->settings();
    // Tabs 2 and 3 take their captions from the settings fields VF7 and VF8.
    m_tabs->setTabText(2, QString::fromStdString(s.VF7));
    m_tabs->setTabText(3, QString::fromStdString(s.VF8));
    m_tabs->setCurrentIndex(static_cast<int>(m_browser->order()));
    button("discountToggle")
        ->setText(m_browser->otherDiscount() ? "Use Std Disc" : "Use Other Disc");
    button("taxToggle")->setText(m_browser->taxExclusive() ? "Show Tax Inc" : "Show Tax Ex");
    const char* modes[] = {"shoWing All", "shoWing Tagged", "shoWing Un Tagged"};
    // Indexed by the show mode in the cycle order All, Tagged, Untagged.
    button("showMode")->setText(modes[static_cast<int>(m_browser->showMode())]);
    const auto tagged = m_browser->taggedCount();
    m_totalTagged->setText(tagged ? QString("Total Tagged: %1").arg(tagged) : QString());
    const bool any = m_browser->current() != nullptr;
    button("change")->setEnabled(any);
    button("delete")->setEnabled(any);
    // Search stays enabled while a search text is set, even if it matched nothing, so the text can
    // still be changed.
    m_search->setEnabled(any || !m_browser->searchText().empty());
}

void MainDisplayScreen::showLastImported() {
    runtime::IniFile ini(core::appPaths().programIni);
    // The entry is keyed by the file name only. It is shown with the @d17 picture, and values of
    // 100 or less show nothing.
    const int updated =
        std::atoi(ini.get("LastImported", QFileInfo(m_path).fileName().toStdString(), "0").c_str());
    m_updated->setText(updated > 100 ? "Updated: " + pictureText(updated, "@d17") : QString());
}

void MainDisplayScreen::updateDetails() {
    const core::CatalogueRow* row = m_browser->current();
    button("forward")->setEnabled(row && !row->part.SUPER.empty());
    // Back stays enabled while an origin is remembered, even when no row is current.
    button("back")->setEnabled(!m_browser->origin().empty());
    if (!row) {
        m_details->clear();
        m_supersession->setText(QString::fromStdString(m_browser->origin()));
        m_stock->clear();
        return;
    }
    const bool other = m_browser->otherDiscount();
    // The discount rate shown follows the other-discount flag; the tax and markup rates do not
    // depend on it.
    m_details->setText(
        QString("Discount %1  %2\nTax %3  %4\nMarkup: %5  %6")
            .arg(QString::fromStdString(row->discountCode))
            .arg(pictureText(other ? row->otherDiscountRate : row->discountRate, "@n-6.2"))
            .arg(QString::fromStdString(row->taxCode))
            .arg(pictureText(row->taxRate, "@n-7.3"))
            .arg(QString::fromStdString(row->markupCode))
            .arg(pictureText(row->markupRate, "@n-7.3")));
    QString supersession = QString::fromStdString(row->part.SUPER);
    if (!m_browser->origin().empty())
        supersession += "   from " + QString::fromStdString(m_browser->origin());
    m_supersession->setText(supersession);
    m_stock->setText(QString("On Hand %1\nBin %2")
                         .arg(QString::fromStdString(row->part.ON_HAND.toString(2)))
                         .arg(QString::fromStdString(row->part.BIN)));
}

// When flag 2, 3 or 5 to 9 of DBSETTINGS is 1, the Cost, List or Sell2 to Sell6 column is hidden.
void MainDisplayScreen::applyColumnHiding() {
    const std::string& flags = m_browser->settings().DBSETTINGS;
    const std::pair<int, int> hidden[] = {
        {2, CataloguePageModel::Cost},  {3, CataloguePageModel::List},
        {5, CataloguePageModel::Sell2}, {6, CataloguePageModel::Sell3},
        {7, CataloguePageModel::Sell4}, {8, CataloguePageModel::Sell5},
        {9, CataloguePageModel::Sell6}};
    for (const auto& [position, column] : hidden)
        m_list->setColumnHidden(column, core::flagAt(flags, position) == 1);
}

// Fits as many whole rows as the viewport holds, at least one. The page is reloaded only when the
// row count changes.
void MainDisplayScreen::adjustPageSize() {
    const int rowHeight = std::max(1, m_list->verticalHeader()->defaultSectionSize());
    const int rows = std::max(1, m_list->viewport()->height() / rowHeight);
    if (rows == m_browser->pageSize()) return;
    m_browser->setPageSize(rows);
    showPage();
}

void MainDisplayScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Deferred, so the viewport already has its new height when the rows are counted.
    QTimer::singleShot(0, this, [this] { adjustPageSize(); });
}

// A false status from takeReadError means reading the catalogue failed. Standard message 35 is
// then shown with the error and the CAT table name, and the window closes.
void MainDisplayScreen::checkReadError() {
    if (const store::Status error = m_browser->takeReadError(); !error) {
        core::standardMessage(35, {core::errorItem(error), m_browser->priceFile().names.CAT});
        closeCatalogue();
    }
}

void MainDisplayScreen::runProcedure(const QString& name) {
    ProcedureRegistry::instance().run(name, this, m_path);
    // The procedure may close this window, so the list is refreshed only while it is still open.
    if (!m_closing) refreshList();
}

void MainDisplayScreen::refreshList() {
    m_browser->refresh();
    showPage();
    showLastImported();
}

void MainDisplayScreen::editPart(core::FormRequest request) {
    const core::CatalogueRow* part = m_browser->current();
    if (request != core::FormRequest::Insert && !part) return;
    // Insert without a current row passes position 0. When the form returns a saved position, the
    // highlight moves to that part after the refresh.
    const auto saved = runPartForm(m_path, request, part ? part->position : 0, this);
    // The form may close this window, so nothing more is touched once closing has started.
    if (m_closing) return;
    m_browser->refresh();
    if (saved) m_browser->showPosition(*saved);
    showPage();
}

void MainDisplayScreen::showPopup(const QPoint& where) {
    QMenu menu(this);
    const bool any = m_browser->current() != nullptr;
    menu.addAction("&Insert", this, [this] { editPart(core::FormRequest::Insert); });
    menu.addAction("&Change", this, [this] { editPart(core::FormRequest::Change); })
        ->setEnabled(any);
    menu.addAction("&Delete", this, [this] { editPart(core::FormRequest::Delete); })
        ->setEnabled(any);
    menu.addSeparator();
    menu.addAction("&Select")->setEnabled(false);
    menu.addSeparator();
    menu.addAction("Export", this, [this] {
        ProcedureRegistry::instance().run("ExportTaggedParts", this, m_path);
    });
    menu.exec(m_list->viewport()->mapToGlobal(where));
}

// Insert and Delete are always consumed. Return and Enter are consumed only with Ctrl, which opens
// Change; plain Enter is passed on. Other keys go to moveByKey, and keys it does not handle reach
// the view. After a move, the read error check runs because moving reads new records.
bool MainDisplayScreen::handleKey(QKeyEvent* key) {
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_Insert:
        editPart(core::FormRequest::Insert);
        return true;
    case Qt::Key_Delete:
        editPart(core::FormRequest::Delete);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (control) editPart(core::FormRequest::Change);
        return control;
    default:
        if (!moveByKey(*m_browser, key)) return false;
    }
    showPage();
    checkReadError();
    return true;
}

void MainDisplayScreen::handleClick(QMouseEvent* click) {
    const int row = m_list->rowAt(click->pos().y());
    // Clicks below the last row are ignored.
    if (row < 0) return;
    if (click->modifiers() & Qt::ControlModifier)
        m_browser->toggleRow(row);
    else if (click->modifiers() & Qt::ShiftModifier)
        m_browser->tagRange(row);
    // The highlight moves to the clicked row whether or not Ctrl or Shift changed the tags.
    m_browser->setHighlighted(row);
    showPage();
}

bool MainDisplayScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* click = static_cast<QMouseEvent*>(event);
        // Only the left button is consumed; other buttons reach the view, so the custom context
        // menu still opens on right-click.
        if (click->button() == Qt::LeftButton) {
            handleClick(click);
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        // Each wheel event moves a single line, whatever the size of the delta.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() < 0)
            m_browser->lineDown();
        else
            m_browser->lineUp();
        showPage();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainDisplayScreen::closeEvent(QCloseEvent* event) {
    // Set first, so runProcedure and editPart stop touching the window once a close has begun.
    m_closing = true;
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        WindowGeometry::store(frame, kProcedure);
    core::storeListFormat(core::appPaths().windowStateIni, kProcedure.toStdString(),
                          kListName.toStdString(),
                          m_list->horizontalHeader()->saveState().toHex().toStdString());
    runtime::IniFile ini(core::appPaths().programIni);
    ini.set("Data", "LastDataBase", m_path.toStdString());
    ini.save();
    // Tags do not carry over to the next time the catalogue is opened.
    m_browser->untagAll();
    event->accept();
}

void MainDisplayScreen::closeCatalogue() {
    // Closing the MDI frame removes the whole sub-window; without one, only this widget is closed.
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void MainDisplayScreen::exportTagged() {
    // The exporter ignores the set it receives and runs ExportTaggedParts. The browser tags the
    // highlighted part alone when nothing is tagged, and clears that tag afterwards.
    m_browser->exportTagged([this](const std::set<std::string>&) {
        ProcedureRegistry::instance().run("ExportTaggedParts", this, m_path);
    });
    showPage();
}

void MainDisplayScreen::printPriceList() {
    ProcedureRegistry::instance().run("PrintPriceList", this, m_path);
}
// These open through runProcedure, so the list is refreshed after the dialog returns.
void MainDisplayScreen::openDiscounts() {
    runProcedure("BrowseDIS_File");
}
void MainDisplayScreen::openTaxes() {
    runProcedure("BrowseTAX_File");
}
void MainDisplayScreen::openMarkups() {
    runProcedure("BrowseMKU_FILE");
}
void MainDisplayScreen::openSettings() {
    runProcedure("UpdateSET_File");
}
void MainDisplayScreen::openMatrix() {
    runProcedure("BrowseMTX_File");
}
void MainDisplayScreen::openOrders() {
    runProcedure("BrowseORH_FILE");
}
void MainDisplayScreen::openEstimates() {
    runProcedure("BrowseEstimates");
}

} // namespace coreui
