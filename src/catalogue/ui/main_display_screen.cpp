/*
 * A catalogue window showing a list of the browser's current page, a scroll thumb, order tabs,
 * buttons, and panes for details, supersession and stock. The CatalogueBrowser holds the position,
 * page, search text, tags and modes. Each handler asks the browser to change and then calls
 * showPage, which reloads the model and refreshes every pane from the browser. The event filter
 * takes the list's key presses and the viewport's left clicks, double clicks and wheel turns
 * itself. A background thread samples key values for each sort order into m_samples, so the thumb
 * can turn positions into keys and back.
 */
#include "catalogue/ui/main_display_screen.h"

#include "catalogue/catalogue_browser.h"
#include "catalogue/catalogue_key_samples.h"
#include "catalogue/ui/catalogue_keys.h"
#include "catalogue/ui/catalogue_page_model.h"
#include "catalogue/ui/part_form.h"
#include "catalogue/ui/superseded_order.h"
#include "forms/ui/app_icons.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "forms/window_state.h"
#include "linked/linked_stock.h"
#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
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
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace coreui {
namespace {

// Used as the window's object name and as the section for its stored geometry and list format.
const QString kProcedure = QStringLiteral("MainDisplayScreen");
// The key under which the list's column layout is stored in the window state file.
const QString kListName = QStringLiteral("?Browse:1");
// Changes whenever the built-in columns change, so a stored layout of older columns is dropped.
const QString kBuiltInFormat = QStringLiteral("pricedex-catalogue-columns-1");
// Typing after this pause starts a new search.
constexpr qint64 kTypingPauseMs = 1500;

// Beside the markup code's rate, the band's when the part's cost falls in a matrix band.
QString matrixBandNote(const core::PriceGroup& prices) {
    // Returns empty unless the price came from a matrix band; the rate is trimmed of the picture's
    // padding.
    if (!prices.fromMatrixBand) return {};
    return QString("  (matrix band %1 applies)")
        .arg(pictureText(prices.appliedMarkupRate, "@n-7.3").trimmed());
}

} // namespace

MainDisplayScreen::MainDisplayScreen(const QString& path, QWidget* parent)
    : QWidget(parent), m_path(path),
      m_browser(std::make_unique<core::CatalogueBrowser>(path.toStdString(), 20)) {
    setObjectName(kProcedure);
    setWindowTitle("Browsing " + path);
    setWindowIcon(appIcon(AppIcon::Book));
    m_model = new CataloguePageModel(*m_browser, this);
    buildLayout();
    const std::string format =
        core::chooseListFormat(core::appPaths().windowStateIni, kProcedure.toStdString(),
                               kListName.toStdString(), kBuiltInFormat.toStdString());
    // chooseListFormat gives either a stored hex header state or the built-in marker; only a
    // stored state is restored.
    if (format != kBuiltInFormat.toStdString())
        m_list->horizontalHeader()->restoreState(
            QByteArray::fromHex(QByteArray::fromStdString(format)));
    // The browser must load its first page before showPage reads it.
    m_browser->first();
    applyUserOptions();
    showPage();
    showLastImported();
    sampleKeys();
}

MainDisplayScreen::~MainDisplayScreen() {
    // The sampler is a child of this widget and is destroyed with it, which Qt does not allow
    // while the thread is still running.
    if (m_sampler) m_sampler->wait();
}

QPushButton* MainDisplayScreen::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

void MainDisplayScreen::showPage() {
    m_model->reload();
    // highlighted is negative when the page has no rows.
    const int row = m_browser->highlighted();
    if (row >= 0) m_list->selectRow(row);
    updateScrollThumb();
    updateDetails();
    updateLinkedStock();
    updateCaptions();
    applyColumnHiding();
    m_typed->setText(m_browser->searchText().empty()
                         ? QString()
                         : "Locating: " + QString::fromStdString(m_browser->searchText()));
    // Deferred to a zero timer so that messages, and any close they cause, come after showPage and
    // its caller have finished.
    if (m_browser->hasErrors()) QTimer::singleShot(0, this, [this] { checkErrors(); });
}

void MainDisplayScreen::updateScrollThumb() {
    if (m_scroll->isSliderDown()) return; // the user's drag places it
    // The middle position is used when there is a row but no samples exist yet for this order.
    int value = kThumbSteps / 2;
    const core::CatalogueRow* row = m_browser->current();
    const auto samples = m_samples.find(static_cast<int>(m_browser->order()));
    if (!row || m_browser->atFirst())
        value = 0;
    else if (m_browser->atLast())
        value = kThumbSteps;
    else if (samples != m_samples.end() && !samples->second.empty())
        value =
            std::clamp(static_cast<int>(samples->second.fraction(m_browser->keyValue(row->part)) *
                                        kThumbSteps),
                       1, kThumbSteps - 1);
    m_scroll->setValue(value);
}

// This is the reverse of updateScrollThumb. Without samples for the current order, a thumb
// position between the ends moves nothing.
void MainDisplayScreen::jumpToThumb(int value) {
    const auto samples = m_samples.find(static_cast<int>(m_browser->order()));
    if (value <= 0)
        m_browser->first();
    else if (value >= kThumbSteps)
        m_browser->last();
    else if (samples != m_samples.end() && !samples->second.empty())
        m_browser->showKeyValue(samples->second.valueAt(static_cast<double>(value) / kThumbSteps));
}

void MainDisplayScreen::sampleKeys() {
    const core::SortOrder order = m_browser->order();
    // One walk at a time; the running one starts the next when the order changed meanwhile.
    if (m_sampler || m_samples.count(static_cast<int>(order))) return;
    auto samples = std::make_shared<core::KeySamples>();
    // The thread captures only a copy of the path, the order and the shared samples object, so it
    // touches no member of the window.
    m_sampler = QThread::create([samples, path = m_path.toStdString(), order] {
        *samples = core::KeySamples::take(path, order);
    });
    m_sampler->setParent(this);
    // The connection targets this window, so the handler runs on the GUI thread, where m_samples
    // and m_sampler can safely change.
    connect(m_sampler, &QThread::finished, this, [this, samples, order] {
        m_sampler->deleteLater();
        m_sampler = nullptr;
        m_samples[static_cast<int>(order)] = *samples;
        // If the order changed during the walk, the next walk starts for the new order; an order
        // that already has samples returns at once.
        if (order == m_browser->order())
            updateScrollThumb();
        else
            sampleKeys();
    });
    m_sampler->start(QThread::LowPriority);
}

void MainDisplayScreen::toggleDisplay(store::Status (core::CatalogueBrowser::*toggle)()) {
    // The browser method is called through the member pointer; a failing status is reported
    // against the SET table, and the page is shown either way.
    const store::Status status = (m_browser.get()->*toggle)();
    if (!status)
        core::standardMessage(
            15, {core::errorItem(status), core::tableLabel(m_browser->priceFile().names.SET)},
            core::MessageVariant::Second);
    showPage();
}

void MainDisplayScreen::applyUserOptions() {
    const auto ctl = core::readControlRecord();
    // Flag 48 of the control OPTIONS set to 1 hides the details group; without a control record
    // the group stays visible.
    m_detailGroup->setVisible(!(ctl && core::flagAt(ctl->OPTIONS, 48) == 1));
}

void MainDisplayScreen::updateCaptions() {
    const core::SetRecord& s = m_browser->settings();
    // Tab index equals the sort order value, and tabs 2 and 3 take the class and spare captions,
    // matching the columns in showOrderColumn.
    m_tabs->setTabText(2, QString::fromStdString(s.VF7));
    m_tabs->setTabText(3, QString::fromStdString(s.VF8));
    m_tabs->setCurrentIndex(static_cast<int>(m_browser->order()));
    button("discountToggle")
        ->setText(m_browser->otherDiscount() ? "Use Std Disc" : "Use Other Disc");
    button("taxToggle")->setText(m_browser->taxExclusive() ? "Show Tax Inc" : "Show Tax Ex");
    // Indexed by the showMode value: 0 shows all, 1 tagged and 2 untagged.
    const char* modes[] = {"shoWing All", "shoWing Tagged", "shoWing Un Tagged"};
    button("showMode")->setText(modes[static_cast<int>(m_browser->showMode())]);
    const auto tagged = m_browser->taggedCount();
    m_totalTagged->setText(tagged ? QString("Total Tagged: %1").arg(tagged) : QString());
    const bool any = m_browser->current() != nullptr;
    button("change")->setEnabled(any);
    button("delete")->setEnabled(any);
    // Search stays usable on an empty page as long as the file has parts.
    m_search->setEnabled(any || m_browser->hasParts());
}

void MainDisplayScreen::showLastImported() {
    runtime::IniFile ini(core::appPaths().programIni);
    // The key is the price file's name without its folder, and the default is "0".
    const int updated =
        std::atoi(ini.get("LastImported", QFileInfo(m_path).fileName().toStdString(), "0").c_str());
    // Values of 100 or less count as never imported and leave the label blank.
    m_updated->setText(updated > 100 ? "Updated: " + pictureText(updated, "@d17") : QString());
}

QString MainDisplayScreen::supersessionText(const core::SupersessionChain& chain) {
    // links[0] is the part itself, so at most three replacements are listed. With six links, last
    // is 4, links 1 to 3 are shown, and then "... 2 more to" the code of links[5].
    constexpr std::size_t kShownLinks = 3;
    QString text;
    const std::size_t last = std::min(chain.links.size(), kShownLinks + 1);
    for (std::size_t i = 1; i < last; ++i) {
        const auto& link = chain.links[i];
        text += QString("%1> %2  %3  %4")
                    .arg(text.isEmpty() ? "" : "\n")
                    .arg(QString::fromStdString(link.code))
                    .arg(QString::fromStdString(link.desc).left(20))
                    .arg(pictureText(link.sell1, "@n9.2").trimmed());
    }
    if (chain.links.size() > last)
        text += QString("\n... %1 more to %2")
                    .arg(chain.links.size() - last)
                    .arg(QString::fromStdString(chain.current().code));
    using End = core::SupersessionChain::End;
    if (chain.end == End::Loop)
        text += "\n> " + QString::fromStdString(chain.stoppedAt) + " again: the chain loops";
    else if (chain.end == End::Missing)
        text += "\n> " + QString::fromStdString(chain.stoppedAt) + " is not in the price file";
    else if (chain.end == End::TooLong)
        text += "\nthe chain goes on: stopped";
    return text;
}

void MainDisplayScreen::updateDetails() {
    const core::CatalogueRow* row = m_browser->current();
    button("forward")->setEnabled(row && !row->part.SUPER.empty());
    // Disabled here so that every path leaves it set. It is enabled below only when the final part
    // is more than one step on.
    button("latest")->setEnabled(false);
    button("back")->setEnabled(!m_browser->origin().empty());
    if (!row) {
        m_details->clear();
        // With no row, the supersession pane shows only the origin.
        m_supersession->setText(QString::fromStdString(m_browser->origin()));
        m_stock->clear();
        return;
    }
    const bool other = m_browser->otherDiscount();
    m_details->setText(
        QString("Discount %1  %2\nTax %3  %4\nMarkup: %5  %6")
            .arg(QString::fromStdString(row->discountCode))
            .arg(pictureText(other ? row->otherDiscountRate : row->discountRate, "@n-6.2"))
            .arg(QString::fromStdString(row->taxCode))
            .arg(pictureText(row->taxRate, "@n-7.3"))
            .arg(QString::fromStdString(row->markupCode))
            .arg(pictureText(row->markupRate, "@n-7.3")) +
        matrixBandNote(row->prices));
    QString supersession;
    if (!row->part.SUPER.empty()) {
        const core::SupersessionChain chain = m_browser->supersessionChain();
        supersession = supersessionText(chain);
        button("latest")->setEnabled(chain.links.size() > 2);
    } else {
        button("latest")->setEnabled(false);
    }
    if (!m_browser->origin().empty())
        supersession += (supersession.isEmpty() ? "from " : "\nfrom ") +
                        QString::fromStdString(m_browser->origin());
    m_supersession->setText(supersession);
    m_stock->setText(QString("On Hand %1\nBin %2")
                         .arg(QString::fromStdString(row->part.ON_HAND.toString(2)))
                         .arg(QString::fromStdString(row->part.BIN)));
}

void MainDisplayScreen::showOrderColumn() {
    const int orderColumns[] = {CataloguePageModel::Code, CataloguePageModel::Description,
                                CataloguePageModel::ClassCode, CataloguePageModel::Spare};
    // Indexed by the sort order, in the same order as the tabs.
    const int column = orderColumns[static_cast<int>(m_browser->order())];
    // From the list's left edge, so that an order whose column is in sight there keeps
    // the first columns (the tag mark, the code) in sight too.
    m_list->horizontalScrollBar()->setValue(m_list->horizontalScrollBar()->minimum());
    m_list->scrollTo(m_model->index(std::max(m_browser->highlighted(), 0), column));
}

void MainDisplayScreen::applyColumnHiding() {
    const std::string& flags = m_browser->settings().DBSETTINGS;
    // DBSETTINGS positions 2 and 3 hide Cost and List, and positions 5 to 9 hide Sell2 to Sell6;
    // Sell1 is never hidden here.
    const std::pair<int, int> hidden[] = {
        {2, CataloguePageModel::Cost},  {3, CataloguePageModel::List},
        {5, CataloguePageModel::Sell2}, {6, CataloguePageModel::Sell3},
        {7, CataloguePageModel::Sell4}, {8, CataloguePageModel::Sell5},
        {9, CataloguePageModel::Sell6}};
    for (const auto& [position, column] : hidden)
        m_list->setColumnHidden(column, core::flagAt(flags, position) == 1);
}

void MainDisplayScreen::adjustPageSize() {
    // Both maximums guard against a zero row height or a viewport shorter than one row. For
    // example, a 400-pixel viewport with 20-pixel rows gives 20 rows.
    const int rowHeight = std::max(1, m_list->verticalHeader()->defaultSectionSize());
    const int rows = std::max(1, m_list->viewport()->height() / rowHeight);
    if (rows == m_browser->pageSize()) return;
    m_browser->setPageSize(rows);
    showPage();
}

void MainDisplayScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Deferred so that the viewport has its new height before the row count is taken.
    QTimer::singleShot(0, this, [this] { adjustPageSize(); });
}

void MainDisplayScreen::checkErrors() {
    // A false status is an error. A position error is only reported, but a read error closes the
    // catalogue unless it is already closing.
    if (const store::Status error = m_browser->takePositionError(); !error)
        core::standardMessage(36, {core::errorItem(error)});
    if (const store::Status error = m_browser->takeReadError(); !error && !m_closing) {
        core::standardMessage(
            35, {core::errorItem(error), core::tableLabel(m_browser->priceFile().names.CAT)});
        closeCatalogue();
    }
}

void MainDisplayScreen::runProcedure(const QString& name) {
    ProcedureRegistry::instance().run(name, this, m_path);
    // The list is read again after the procedure returns, unless the window closed meanwhile.
    if (!m_closing) refreshList();
}

void MainDisplayScreen::quickOrderHighlighted() {
    // An empty code means there is nothing to order, and no procedure runs.
    const QString code = codeToOrder(*m_browser);
    if (code.isEmpty()) return;
    ProcedureRegistry::instance().runList("QuickOrders", this, {m_path, code});
    if (!m_closing) refreshList();
}

void MainDisplayScreen::refreshList() {
    m_browser->refresh();
    applyUserOptions();
    showPage();
    showLastImported();
}

void MainDisplayScreen::editPart(core::FormRequest request) {
    editBrowsedPart(*m_browser, m_path, request, this);
    if (!m_closing) showPage();
}

void MainDisplayScreen::showPopup(const QPoint& where) {
    // The popup acts on the row it was opened on.
    if (highlightRowAt(where.y())) showPage();
    QMenu menu(this);
    const bool any = m_browser->current() != nullptr;
    menu.addAction("&Insert", this, [this] { editPart(core::FormRequest::Insert); });
    menu.addAction("&Change", this, [this] { editPart(core::FormRequest::Change); })
        ->setEnabled(any);
    menu.addAction("&Delete", this, [this] { editPart(core::FormRequest::Delete); })
        ->setEnabled(any);
    menu.addSeparator();
    // Select is shown but always disabled.
    menu.addAction("&Select")->setEnabled(false);
    menu.addSeparator();
    // Exports the browser's current tags, not only the row the popup was opened on.
    menu.addAction("Export", this, [this] { exportCodes(m_browser->tags()); });
    menu.exec(m_list->viewport()->mapToGlobal(where));
}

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
        // Only Ctrl+Enter edits; plain Enter returns false and is left to the view.
        if (control) editPart(core::FormRequest::Change);
        return control;
    default:
        // Typing after a pause starts a new search.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            !key->text().isEmpty() && key->text().at(0).isPrint() && m_lastTyped.isValid() &&
            m_lastTyped.elapsed() > kTypingPauseMs)
            m_browser->restartSearch();
        if (!moveByKey(*m_browser, key)) return false;
        // Every handled key except Backspace, arrows included, restarts the pause clock.
        if (key->key() != Qt::Key_Backspace) m_lastTyped.start();
    }
    showPage();
    return true;
}

bool MainDisplayScreen::highlightRowAt(int y) {
    // rowAt gives -1 below the last row, and such a press changes nothing.
    const int row = m_list->rowAt(y);
    if (row < 0) return false;
    m_browser->setHighlighted(row);
    m_browser->restartSearch();
    return true;
}

void MainDisplayScreen::handleClick(QMouseEvent* click) {
    // Ctrl toggles the clicked row's tag, and Shift passes the clicked row to tagRange.
    const int row = m_list->rowAt(click->pos().y());
    if (!highlightRowAt(click->pos().y())) return;
    if (click->modifiers() & Qt::ControlModifier)
        m_browser->toggleHighlighted();
    else if (click->modifiers() & Qt::ShiftModifier)
        m_browser->tagRange(row);
    showPage();
}

bool MainDisplayScreen::eventFilter(QObject* watched, QEvent* event) {
    // Every key press on the list goes through handleKey; a false result lets the view handle it.
    if (watched == m_list && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton) {
            handleClick(click);
            // Left presses are consumed, so the view's own selection never moves; showPage selects
            // the highlighted row instead.
            return true;
        }
    }
    // The view never sees the presses, so it cannot tell a double click itself.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() == Qt::LeftButton && highlightRowAt(click->pos().y())) {
            showPage();
            editPart(core::FormRequest::Change);
        }
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        // Each wheel event moves one line whatever its size; a zero vertical delta counts as up.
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
    // Set first, so that procedures returning during the close do not refresh the list.
    m_closing = true;
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        WindowGeometry::store(frame, kProcedure);
    core::storeListFormat(core::appPaths().windowStateIni, kProcedure.toStdString(),
                          kListName.toStdString(),
                          m_list->horizontalHeader()->saveState().toHex().toStdString());
    runtime::IniFile ini(core::appPaths().programIni);
    ini.set("Data", "LastDataBase", m_path.toStdString());
    (void)ini.save(); // a remembered choice only: nothing stored is lost without it
    // Tags last only while the catalogue is open.
    m_browser->untagAll();
    event->accept();
}

void MainDisplayScreen::closeCatalogue() {
    // Inside an MDI frame, closing the frame closes this widget and runs closeEvent.
    if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
        frame->close();
    else
        close();
}

void MainDisplayScreen::exportTagged() {
    // The browser passes its tags to the callback, and this window exports them through
    // exportCodes.
    m_browser->exportTagged([this](const std::set<std::string>& tags) { exportCodes(tags); });
    showPage();
}

void MainDisplayScreen::exportCodes(const std::set<std::string>& codes) {
    // The path comes first, followed by one argument per code, in the set's sorted order.
    QStringList arguments{m_path};
    for (const std::string& code : codes)
        arguments << QString::fromStdString(code);
    ProcedureRegistry::instance().runList("ExportTaggedParts", this, arguments);
    showPage();
}

void MainDisplayScreen::printPriceList() {
    ProcedureRegistry::instance().run("PrintPriceList", this, m_path);
}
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
// The order and estimate forms can import the parts tagged here.
void MainDisplayScreen::openOrders() {
    runWithTags("BrowseORH_FILE");
}
void MainDisplayScreen::openEstimates() {
    runWithTags("BrowseEstimates");
}

void MainDisplayScreen::runWithTags(const QString& name) {
    // These arguments are built the same way as in exportCodes: the path, then each tagged code.
    QStringList arguments{m_path};
    for (const std::string& code : m_browser->tags())
        arguments << QString::fromStdString(code);
    ProcedureRegistry::instance().runList(name, this, arguments);
    if (!m_closing) refreshList();
}

} // namespace coreui
