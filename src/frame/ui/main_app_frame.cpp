/*
 * Builds the program's main window: an MDI area under File, Edit, Setup, Window and Help menus and
 * a toolbar. Most items either run a named procedure from the ProcedureRegistry or call a
 * CatalogueWindow member on the current catalogue window. That current window is a guarded pointer
 * set through registerCatalogue, which the frame calls when a catalogue sub-window is activated or
 * something inside one takes focus. The pointer is cleared when that window is destroyed. Each
 * change enables or disables the commands gathered by catalogueItem and emits catalogueChanged.
 * Geometry is restored on the first show, stored on close, and refitted when the screen changes.
 */
#include "frame/ui/main_app_frame.h"

#include "forms/ui/app_icons.h"
#include "forms/ui/catalogue_window.h"
#include "forms/ui/edit_menu.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/app_paths.h"
#include "pricefile/price_file_tables.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#include "store/data_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace coreui {
namespace {
const QString kProcedure = QStringLiteral("MainAppFrame");
}

MainAppFrame::MainAppFrame(bool printPreview)
    : m_mdi(new QMdiArea(this)), m_printPreview(printPreview) {
    setObjectName(kProcedure);
    setWindowTitle("PRICE CATALOGUE for Windows");
    setWindowIcon(appIcon(AppIcon::Book));
    setCentralWidget(m_mdi);
    // A window the frame has become too small for can be scrolled into view.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    applyWallpaper();
    buildMenus();
    buildToolbar();
    // Called for its side effect: it creates the status bar where the items' status tips appear.
    statusBar();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainAppFrame::onSubWindowActivated);
    // Focus moving back into the already active sub-window does not activate it again, so focus
    // changes are watched too.
    connect(qApp, &QApplication::focusChanged, this, &MainAppFrame::onFocusChanged);
    // No catalogue is registered yet, so this starts every catalogue command disabled.
    updateCommandStates();
}

MainAppFrame::~MainAppFrame() {
    // Children closing while the frame is torn down must not reach its slots.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(qApp, nullptr, this, nullptr);
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        if (child->widget()) disconnect(child->widget(), nullptr, this, nullptr);
}

void MainAppFrame::showEvent(QShowEvent* event) {
    // Geometry restore and the screen connections happen once, on the first show; later shows only
    // pass the event on.
    if (!m_restored) {
        m_restored = true;
        WindowGeometry::restoreFrame(this, kProcedure);
        for (QScreen* screen : QGuiApplication::screens())
            connect(screen, &QScreen::availableGeometryChanged, this,
                    &MainAppFrame::keepWindowsInside);
        // Moving the frame to another screen refits it and its windows as well.
        if (QWindow* handle = windowHandle())
            connect(handle, &QWindow::screenChanged, this, &MainAppFrame::keepWindowsInside);
    }
    QMainWindow::showEvent(event);
}

void MainAppFrame::keepWindowsInside() {
    // The frame is fitted first, then each sub-window in turn.
    WindowGeometry::fitInside(this);
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        WindowGeometry::fitInside(child);
}

void MainAppFrame::closeEvent(QCloseEvent* event) {
    // A child may decline to close; if any is still listed afterwards, the frame stays open and
    // its geometry is not stored.
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    WindowGeometry::store(this, kProcedure);
    event->accept();
}

QAction* MainAppFrame::action(const QString& objectName) const {
    // Menu and toolbar actions are found by the object name given to them, e.g. "findPart"; null
    // when no action has that name.
    return findChild<QAction*>(objectName);
}

QAction* MainAppFrame::addItem(QMenu* menu, const QString& name, const QString& text,
                               const QKeySequence& shortcut, const QString& hint,
                               std::function<void()> handler) {
    QAction* item = menu->addAction(text);
    item->setObjectName(name);
    // An empty shortcut or hint leaves that property unset on the action.
    if (!shortcut.isEmpty()) item->setShortcut(shortcut);
    if (!hint.isEmpty()) item->setStatusTip(hint);
    // The handler is moved into the connection and lives as long as the action does.
    connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return item;
}

QAction* MainAppFrame::procedureItem(QMenu* menu, const QString& name, const QString& text,
                                     const QString& procedure, const QKeySequence& shortcut) {
    // The procedure is looked up by name only when the item is triggered, with the frame passed as
    // its parent.
    return addItem(menu, name, text, shortcut, {},
                   [this, procedure] { ProcedureRegistry::instance().run(procedure, this); });
}

QAction* MainAppFrame::catalogueItem(QMenu* menu, const QString& name, const QString& text,
                                     void (CatalogueWindow::*request)(),
                                     const QKeySequence& shortcut) {
    QAction* item =
        addItem(menu, name, text, shortcut, {}, [this, request] { sendToCatalogue(request); });
    // Collected so updateCommandStates can disable it while no catalogue is registered.
    m_catalogueCommands.append(item);
    return item;
}

void MainAppFrame::buildMenus() {
    buildFileMenu();
    addEditMenu(menuBar());
    buildSetupMenu();
    buildWindowAndHelpMenus();
}

void MainAppFrame::buildFileMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    procedureItem(file, "new", "&New", "NewPriceFile", QKeySequence("Ctrl+N"));
    procedureItem(file, "open", "&Open", "OpenPriceFile", QKeySequence("Ctrl+O"));
    procedureItem(file, "findPart", "&Find Part (all price files)", "FindPart",
                  QKeySequence("Ctrl+F"));
    catalogueItem(file, "close", "&Close", &CatalogueWindow::closeCatalogue,
                  QKeySequence("Ctrl+F4"));
    QMenu* import = file->addMenu("&Import");
    procedureItem(import, "importOpea", "O.P.E.A. File", "ImportSelection");
    procedureItem(import, "importAscii", "General ASCII File", "GetAsciiFile");
    procedureItem(import, "importCsv", "Comma Seperated Values (CSV)", "ImportCSV");
    procedureItem(import, "importQuilex", "From Torquely/Quilex ", "ImportQuilex");
    procedureItem(import, "importPartbook", "From OMC Partbook", "ImportPartbook");
    procedureItem(import, "importExcel", "Microsoft Excel Spreadsheet", "ImportExcel");
    // The same procedure as O.P.E.A., with the file type passed as its argument.
    addItem(import, "importElectrolux", "Electrolux Price File", {}, {},
            [this] { ProcedureRegistry::instance().run("ImportSelection", this, "ELECTROLUX"); });
    addItem(import, "importPrime", "Prime Price File", {}, {},
            [this] { ProcedureRegistry::instance().run("ImportSelection", this, "PRIME"); });
    import->addSeparator();
    addItem(import, "undoImport", "Undo Last Import", {}, "Put back what an import changed",
            [this] {
                // With no catalogue registered, the procedure gets an empty path.
                const CatalogueWindow* open = catalogue();
                ProcedureRegistry::instance().run("UndoImport", this,
                                                  open ? open->priceFilePath() : QString());
            });
    QMenu* exportMenu = file->addMenu("&Export");
    catalogueItem(exportMenu, "exportTagged", "Export Tagged to Linked Program",
                  &CatalogueWindow::exportTagged, QKeySequence("Ctrl+E"));
    procedureItem(exportMenu, "exportCsv", "To Comma Seperated File (csv)", "ExportSelection");
    // The menu shows the key as "Ctr+P"; the key itself is Ctrl+P.
    QAction* print =
        catalogueItem(file, "print", "&Print\tCtr+P", &CatalogueWindow::printPriceList);
    connect(new QShortcut(QKeySequence("Ctrl+P"), this), &QShortcut::activated, print,
            &QAction::trigger);
    addItem(file, "printSetup", "P&rint Setup...", {}, "Setup Printer", [this] { printSetup(); });
    file->addSeparator();
    addItem(file, "exit", "E&xit", QKeySequence("Alt+F4"), "Exit this application",
            [this] { close(); });
}

void MainAppFrame::buildSetupMenu() {
    QMenu* setup = menuBar()->addMenu("&Setup");
    procedureItem(setup, "businessDetails", "&Business Details", "UpdateCTL_File");
    catalogueItem(setup, "priceFileOptions", "Setup Price File Options",
                  &CatalogueWindow::openSettings);
    catalogueItem(setup, "sellRates", "Sell &Rates", &CatalogueWindow::openMarkups,
                  QKeySequence("Ctrl+M"));
    catalogueItem(setup, "priceMarkLevels", "Price Mark Levels", &CatalogueWindow::openMatrix);
    catalogueItem(setup, "discountRates", "D&iscount Rates", &CatalogueWindow::openDiscounts,
                  QKeySequence("Ctrl+D"));
    catalogueItem(setup, "taxRates", "Ta&x Rates", &CatalogueWindow::openTaxes,
                  QKeySequence("Ctrl+T"));
    procedureItem(setup, "customers", "C&ustomers", "BrowseCUS_FILE");
    procedureItem(setup, "suppliers", "S&uppliers", "BrowseNAM_FILE", QKeySequence("Ctrl+S"));
    QMenu* partSmart = setup->addMenu("PartSmart Link");
    procedureItem(partSmart, "linkManufacturers", "Link Parts Smart Manufacturers ",
                  "BrowseOEMNames");
    procedureItem(partSmart, "browseManufacturers", "Browse Parts Smart Manufacturers",
                  "BrowsePSM_File");
    procedureItem(setup, "ediOrders", "EDI Orders  ", "BrowseEDI_File");
    procedureItem(setup, "linkedProgram", "Maintain Linked Program", "BrowseLNK_File",
                  QKeySequence("Ctrl+L"));
    procedureItem(setup, "preferences", "Pref&erences", "UserOptions");
}

void MainAppFrame::buildWindowAndHelpMenus() {
    QMenu* window = menuBar()->addMenu("&Window");
    addItem(window, "tile", "T&ile", {}, "Make all open windows visible",
            [this] { m_mdi->tileSubWindows(); });
    addItem(window, "cascade", "&Cascade", {}, "Stack all open windows",
            [this] { m_mdi->cascadeSubWindows(); });
    addItem(window, "arrange", "&Arrange Icons", {}, "Align all window icons", [this] {
        // Each minimized child is shown minimized again before the windows are tiled.
        for (QMdiSubWindow* child : m_mdi->subWindowList())
            if (child->isMinimized()) child->showMinimized();
        m_mdi->tileSubWindows();
    });
    QMenu* help = menuBar()->addMenu("&Help");
    // The page argument picks the help window's starting page: contents, search or howto.
    auto helpProcedure = [this](const QString& page) {
        ProcedureRegistry::instance().run("Help", this, page);
    };
    addItem(help, "helpContents", "&Contents", {}, "View the contents of the help file",
            [helpProcedure] { helpProcedure("contents"); });
    addItem(help, "helpSearch", "&Search for Help On...", {}, "Search for help on a subject",
            [helpProcedure] { helpProcedure("search"); });
    addItem(help, "helpOnHelp", "&How to Use Help", {}, "How to use Windows Help",
            [helpProcedure] { helpProcedure("howto"); });
    procedureItem(help, "about", "&About", "About");
}

void MainAppFrame::buildToolbar() {
    QToolBar* bar = addToolBar("Toolbar");
    bar->setObjectName("toolbar");
    bar->setMovable(false);
    // Toolbar actions have no object name unless one is set on the returned action, so only those
    // can be found through action().
    auto button = [&](AppIcon icon, const QString& hint, std::function<void()> handler) {
        QAction* item = bar->addAction(appIcon(icon), hint);
        item->setToolTip(hint);
        connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        return item;
    };
    // New, Open and Find Part trigger the menu actions by name, so each toolbar button and menu
    // item shares one handler.
    button(AppIcon::NewFile, "New Price File", [this] { action("new")->trigger(); });
    button(AppIcon::OpenFile, "Open a Price File", [this] { action("open")->trigger(); });
    button(AppIcon::Book, "Find Part in every price file (CTRL-F)", [this] {
        action("findPart")->trigger();
    })->setObjectName("toolFindPart");
    // Estimates and Orders are not in m_catalogueCommands: they stay enabled and do nothing while
    // no catalogue is registered.
    button(AppIcon::Estimate, "Click to Browse Estimates", [this] {
        sendToCatalogue(&CatalogueWindow::openEstimates);
    })->setObjectName("toolEstimates");
    button(AppIcon::Package, "Click to Browse Orders", [this] {
        sendToCatalogue(&CatalogueWindow::openOrders);
    })->setObjectName("toolOrders");
    // The only toolbar button that follows the catalogue's open state, alongside the menu
    // commands.
    m_catalogueCommands.append(button(AppIcon::Process,
                                      "Export Tagged item to Linked Program (CTRL-E)",
                                      [this] { sendToCatalogue(&CatalogueWindow::exportTagged); }));
    button(AppIcon::Exit, "Exit", [this] { close(); });
}

void MainAppFrame::sendToCatalogue(void (CatalogueWindow::*request)()) {
    // Nothing happens while no catalogue is registered.
    if (CatalogueWindow* window = catalogue()) (window->*request)();
}

void MainAppFrame::refreshCatalogues() {
    for (QMdiSubWindow* child : m_mdi->subWindowList())
        if (auto* window = dynamic_cast<CatalogueWindow*>(child->widget())) window->refreshList();
}

CatalogueWindow* MainAppFrame::catalogue() const {
    // m_catalogue is a QPointer, so it reads null once its widget is destroyed; the cast also
    // gives null for a widget that is not a CatalogueWindow.
    return dynamic_cast<CatalogueWindow*>(m_catalogue.data());
}

void MainAppFrame::registerCatalogue(QWidget* catalogueWidget) {
    // Re-registering the current window, which happens on every focus change inside it, neither
    // reconnects nor emits catalogueChanged.
    if (m_catalogue == catalogueWidget) return;
    m_catalogue = catalogueWidget;
    if (catalogueWidget)
        connect(catalogueWidget, &QObject::destroyed, this, &MainAppFrame::onCatalogueDestroyed,
                Qt::UniqueConnection);
    updateCommandStates();
}

void MainAppFrame::onCatalogueDestroyed(QObject* catalogueWidget) {
    if (m_catalogue == catalogueWidget) m_catalogue = nullptr;
    // States are updated even when the pointer did not match, which only re-emits the current
    // state.
    updateCommandStates();
}

void MainAppFrame::onFocusChanged(QWidget*, QWidget* now) {
    // Walks up from the newly focused widget; the first sub-window of this frame found counts as
    // activated.
    for (QWidget* widget = now; widget; widget = widget->parentWidget()) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(widget)) {
            if (child->mdiArea() == m_mdi) onSubWindowActivated(child);
            return;
        }
        if (widget->isWindow()) return; // a dialog of its own, not a catalogue
    }
}

void MainAppFrame::onSubWindowActivated(QMdiSubWindow* window) {
    // Only sub-windows holding a catalogue change the registration; activating any other child,
    // such as Find Part, leaves the last catalogue as the target.
    if (window && dynamic_cast<CatalogueWindow*>(window->widget()))
        registerCatalogue(window->widget());
}

void MainAppFrame::updateCommandStates() {
    const bool open = catalogue() != nullptr;
    for (QAction* command : m_catalogueCommands)
        command->setEnabled(open);
    // Emitted on every update, whether or not the registered window changed.
    emit catalogueChanged();
}

QMdiSubWindow* MainAppFrame::addChild(QWidget* window) {
    // Both the content and its sub-window delete themselves on close, so a closed child is freed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* child = m_mdi->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    // A window without an icon of its own gets the book icon.
    child->setWindowIcon(window->windowIcon().isNull() ? appIcon(AppIcon::Book)
                                                       : window->windowIcon());
    window->show();
    return child;
}

void MainAppFrame::openLastPriceFile() {
    const std::string last =
        runtime::IniFile(core::appPaths().programIni).get("Data", "LastDataBase");
    // An empty key or a file since moved away leaves the frame empty, with no message.
    if (last.empty() || !QFileInfo::exists(QString::fromStdString(last))) return;
    std::shared_ptr<store::DataFile> file;
    // The file is opened shared only to check that it has the catalogue table's layout; the handle
    // is released before the procedure opens it again.
    if (!store::DataFile::open(last, store::OpenMode::Shared, file) ||
        !file->checkTable(core::catLayout().spec()))
        return;
    file.reset();
    ProcedureRegistry::instance().run("OpenLastPriceFile", this, QString::fromStdString(last));
}

void MainAppFrame::applyWallpaper() {
    const std::string wallpaper =
        runtime::IniFile(core::appPaths().programIni).get("MAIN", "WALLPAPER");
    if (wallpaper.empty()) return;
    const QPixmap image(QString::fromStdString(wallpaper));
    // A path that loads no image leaves the default background.
    if (!image.isNull()) m_mdi->setBackground(QBrush(image));
}

void MainAppFrame::printSetup() {
    // Created on first use and kept for the frame's lifetime, so a later Print Setup starts from
    // the earlier choices.
    if (!m_printer) m_printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle("Print Setup");
    dialog.exec();
}

} // namespace coreui
