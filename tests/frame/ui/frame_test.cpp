/*
 * Drives the main frame and its windows through Qt Test. initTestCase starts the core once in a
 * temporary folder and registers the frame procedures, and then each slot builds its own frame,
 * dialog or window. The slots cover commands that follow the active catalogue, option boxes saved
 * into CTL_FILE, window places kept in the window state ini and fitted to the screen, centred
 * messages, file dialogs that remember their folder and size, new price file paths and the help
 * window. Several slots write to and read from the same window state ini, and timers or modal
 * handlers answer the dialogs that block the slot.
 */
#include "forms/ui/catalogue_window.h"
#include "forms/ui/file_dialogs.h"
#include "forms/ui/procedure_registry.h"
#include "forms/window_state.h"
#include "frame/startup.h"
#include "frame/ui/frame_procedures.h"
#include "frame/ui/help_window.h"
#include "frame/ui/main_app_frame.h"
#include "frame/ui/qt_message_presenter.h"
#include "frame/ui/tooltip_switch.h"
#include "frame/ui/user_options_dialog.h"
#include "pricefile/app_paths.h"
#include "pricefile/option_flags.h"
#include "pricefile/table_names.h"
#include "pricefile/ui/price_file_dialogs.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>

namespace {

// Stands in for a catalogue window: records the requests it receives.
class RecordingCatalogue : public QWidget, public coreui::CatalogueWindow {
public:
    // Holds one word per request, in the order the requests arrive, so a test can compare the
    // whole sequence at once.
    QStringList received;
    QString priceFilePath() const override { return "SHOP.TPS"; }
    void closeCatalogue() override { received << "close"; }
    void exportTagged() override { received << "export"; }
    void printPriceList() override { received << "print"; }
    void openDiscounts() override { received << "discounts"; }
    void openTaxes() override { received << "taxes"; }
    void openMarkups() override { received << "markups"; }
    void openSettings() override { received << "settings"; }
    void openMatrix() override { received << "matrix"; }
    void openOrders() override { received << "orders"; }
    void openEstimates() override { received << "estimates"; }
    void refreshList() override { received << "refresh"; }
};

// Asks a toolbar button of `frame` for its tooltip, as hovering does.
bool tooltipShownFor(coreui::MainAppFrame& frame) {
    // Hiding any tooltip first means isVisible can only report the tooltip raised by this event.
    QToolTip::hideText();
    QWidget* button = frame.findChild<QToolBar*>("toolbar")->widgetForAction(
        frame.findChild<QToolBar*>("toolbar")->actions().first());
    // The event carries the same point two pixels inside the button, both local and global, as a
    // hover would.
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event at once, so the visibility can be read on the next line.
    QApplication::sendEvent(button, &tip);
    return QToolTip::isVisible();
}

class FrameTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;

private slots:
    void initTestCase() {
        // Starts the core in the temporary folder with its state ini under state/. It runs once,
        // before every slot.
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        coreui::registerFrameProcedures();
    }

    void priceFileCommandsFollowTheRegisteredCatalogue() {
        coreui::MainAppFrame frame;
        frame.show();
        // These eight commands need a catalogue. Each is checked disabled with no window, then
        // enabled while the catalogue is active, and taxRates is checked disabled again after
        // every subwindow has closed.
        const QStringList commands = {
            "close",     "print",           "exportTagged",  "priceFileOptions",
            "sellRates", "priceMarkLevels", "discountRates", "taxRates"};
        for (const QString& name : commands)
            QVERIFY2(!frame.action(name)->isEnabled(), qPrintable(name));
        auto* catalogue = new RecordingCatalogue;
        frame.addChild(catalogue);
        // Activating the subwindow makes the recorder the frame's catalogue. QTRY_VERIFY keeps
        // processing events until the frame reports it or the timeout passes.
        frame.mdiArea()->setActiveSubWindow(frame.mdiArea()->subWindowList().first());
        QTRY_VERIFY(frame.catalogue() == catalogue);
        for (const QString& name : commands)
            QVERIFY2(frame.action(name)->isEnabled(), qPrintable(name));
        frame.action("taxRates")->trigger();
        frame.action("print")->trigger();
        // Each trigger reaches the catalogue once and in trigger order; taxRates arrives as
        // "taxes".
        QCOMPARE(catalogue->received, (QStringList{"taxes", "print"}));
        frame.refreshCatalogues(); // after an import: every catalogue shows the file anew
        QCOMPARE(catalogue->received.last(), QString("refresh"));
        frame.mdiArea()->closeAllSubWindows();
        // Closing the subwindows may reach the frame through events, so the check is retried until
        // the catalogue is gone.
        QTRY_VERIFY(frame.catalogue() == nullptr);
        QVERIFY(!frame.action("taxRates")->isEnabled());
    }

    void unbuiltWindowsSayProcedureNotDefined() {
        // The presenter records each message; exactly one is expected from the single trigger.
        runtime::ScriptedPresenter presenter;
        coreui::MainAppFrame frame;
        // The suppliers window is not built, so its action reports the missing procedure
        // BrowseNAM_FILE instead of opening anything.
        frame.action("suppliers")->trigger();
        QCOMPARE(presenter.shown().size(), size_t(1));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text),
                 QString("The Procedure BrowseNAM_FILE has not been defined."));
    }

    void setupOptionsWritesItsPositionsAndTooltipsGoOffAtOnce() {
        coreui::MainAppFrame frame;
        frame.show();
        // A zero timer queued before the trigger runs inside the dialog's own event loop, which is
        // the only point at which the dialog is the active modal widget. Once triggered, the
        // dialog blocks until it is accepted.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<coreui::UserOptions*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->box("disableTooltips")->setChecked(true);
            dialog->box("disablePrintPreview")->setChecked(true);
            dialog->box("noStockCodes")->setChecked(true);
            dialog->box("noHeaderDetails")->setChecked(false);
            dialog->box("hideUpdateLinkedPrices")->setChecked(false);
            dialog->accept();
        });
        // Tooltips start enabled, so the check after the dialog proves that the dialog switched
        // them off.
        coreui::TooltipSwitch::instance().setDisabled(false);
        frame.action("preferences")->trigger();
        QVERIFY(coreui::TooltipSwitch::instance().disabled());
        QVERIFY(!frame.printPreview());
        QVERIFY(!tooltipShownFor(frame));
        // Turning the switch back on shows a tooltip again, which proves the earlier hidden
        // tooltip came from the switch and not from the button.
        coreui::TooltipSwitch::instance().setDisabled(false);
        QVERIFY(tooltipShownFor(frame));
        QToolTip::hideText();

        core::TableContext context;
        // Opens CTL_FILE in a fresh context, so the record read comes from the table and not from
        // the dialog's buffer.
        core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                               core::ctlLayout());
        ctl.setKey(-1);
        QVERIFY(ctl.next().ok());
        // Flag 49 is 1 with disableTooltips checked, while flag 50 is 0 with disablePrintPreview
        // checked; that flag holds the opposite of its box.
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 49), 1);
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 50), 0);
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 7), 1);
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 6), 0);
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 46), 0);
        QCOMPARE(core::flagAt(ctl.record.OPTIONS, 2), 1);
    }

    void windowReopensAtItsStoredPlaceAndSize() {
        // Stores x 120, y 90, 500 by 333, not maximized, before the window is built, so the window
        // must take that place when it is shown.
        core::writePlacement(core::appPaths().windowStateIni, "HelpWindow",
                             {120, 90, 500, 333, false});
        {
            coreui::HelpWindow help("contents");
            help.show();
            QVERIFY(QTest::qWaitForWindowExposed(&help));
            QCOMPARE(help.size(), QSize(500, 333));
            QCOMPARE(help.pos(), QPoint(120, 90));
            // The window is moved and resized inside the block; destroying it at the closing brace
            // stores 150 and 520, which are read back below.
            help.move(150, 100);
            help.resize(520, 340);
        }
        const core::RestoredPlacement stored =
            core::readPlacement(core::appPaths().windowStateIni, "HelpWindow", true);
        QVERIFY(stored.geometry.has_value());
        QCOMPARE(stored.geometry->width, 520);
        QCOMPARE(stored.geometry->x, 150);
    }

    void theFrameTakesMostOfItsScreenOnTheFirstStartThenItsStoredPlace() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        runtime::IniFile state(core::appPaths().windowStateIni);
        // Removing all five MainAppFrame keys makes the next frame behave as on a first start.
        for (const char* key : {"XPosit", "YPosit", "Width", "Height", "Maximize"})
            state.remove("MainAppFrame", key);
        QVERIFY(state.save());
        {
            coreui::MainAppFrame frame;
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            QVERIFY2(screen.contains(frame.frameGeometry()), "inside the screen");
            // Integer arithmetic sets at least 80 % of each side. For example, a 1920 by 1080
            // screen needs a frame at least 1536 wide and 864 high.
            QVERIFY(frame.width() >= screen.width() * 8 / 10);
            QVERIFY(frame.height() >= screen.height() * 8 / 10);
            frame.grab().save(testsupport::screenshot(m_dir, "frame-first-start.png"));
            // Closing the frame stores this geometry, and the next frame must open at exactly that
            // rectangle.
            frame.setGeometry(40, 30, 500, 400);
            frame.close();
        }
        coreui::MainAppFrame again;
        again.show();
        QCOMPARE(again.geometry(), QRect(40, 30, 500, 400));
    }

    void aPlaceStoredOnALargerScreenOpensInsideThisOne() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The stored place is larger than the screen and starts near its bottom right corner. On
        // 1920 by 1080 that is 2520 by 1480 at 1820,1030, and the whole frame must still end up
        // inside the screen.
        core::writePlacement(core::appPaths().windowStateIni, "HelpWindow",
                             {screen.width() - 100, screen.height() - 50, screen.width() + 600,
                              screen.height() + 400, false});
        coreui::HelpWindow help("contents");
        help.show();
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY2(screen.contains(help.frameGeometry()), qPrintable(QString("%1x%2 at %3,%4")
                                                                       .arg(help.width())
                                                                       .arg(help.height())
                                                                       .arg(help.x())
                                                                       .arg(help.y())));
    }

    void aMessageStandsOverTheMiddleOfItsWindow() {
        QDialog window;
        window.setGeometry(30, 40, 600, 420);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is made active so that the message box has a window to stand over.
        QApplication::setActiveWindow(&window);
        QPoint boxCentre, windowCentre = window.frameGeometry().center();
        // The 100 ms timer is started before present() blocks in the box's loop. It reads the box
        // centre and clicks OK, which lets present() return.
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxCentre = box->frameGeometry().center();
            if (QScreen* shown = box->screen())
                shown->grabWindow(0).save(testsupport::screenshot(m_dir, "message-centred.png"));
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        coreui::QtMessagePresenter presenter;
        presenter.present({"Price File", "The price file has been saved.", runtime::Ok, runtime::Ok,
                           runtime::Icon::Information});
        // The allowance is 2 pixels in x and y together.
        QVERIFY2((boxCentre - windowCentre).manhattanLength() <= 2,
                 qPrintable(QString("box at %1,%2, window at %3,%4")
                                .arg(boxCentre.x())
                                .arg(boxCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
    }

    void aFileDialogOpensWhereTheLastFileOfItsKindWasChosen() {
        const QString folder = QString::fromStdString(m_dir.file("supplier files"));
        QDir().mkpath(folder);
        QVERIFY(QFile(folder + "/PRICES.CSV").open(QIODevice::WriteOnly));
        // Spreadsheet is the kind, and its folder is stored under that key in the Folders section.
        // The last field is the folder used when none is stored yet.
        const coreui::FileChoice choice{
            "Spreadsheet", "Choose a File", {}, QString::fromStdString(m_dir.path().string())};
        QString openedIn;
        auto chooseIn = [&](const QString& file) {
            // file is captured by value because chooseIn has returned before the dialog opens;
            // openedIn is read after the choice returns, so it is captured by reference.
            testsupport::onNextModal([&openedIn, file](QDialog* dialog) {
                auto* files = qobject_cast<QFileDialog*>(dialog);
                QVERIFY(files);
                openedIn = files->directory().absolutePath();
                if (file.isEmpty()) return files->reject();
                files->selectFile(file);
                // The cast reaches the public QDialog::accept. The call is virtual, so the file
                // dialog's own accept still runs and takes the selected file.
                static_cast<QDialog*>(files)->accept();
            });
        };
        chooseIn(folder + "/PRICES.CSV");
        QCOMPARE(coreui::chooseFileToOpen(nullptr, choice, "All Files (*)"),
                 folder + "/PRICES.CSV");
        // On the first choice no folder is stored, so the dialog opens in the folder given in the
        // choice.
        QCOMPARE(openedIn, QString::fromStdString(m_dir.path().string()));
        chooseIn({}); // the next time: the folder of that file; Cancel keeps it
        QCOMPARE(coreui::chooseFileToOpen(nullptr, choice, "All Files (*)"), QString());
        QCOMPARE(openedIn, folder);
        chooseIn({}); // another kind of file has its own folder
        coreui::chooseFileToOpen(
            nullptr, {"TextImport", "Choose a File", {}, QString::fromStdString(m_dir.file(""))},
            "All Files (*)");
        // TextImport keeps its own folder, so it does not open where the Spreadsheet file was
        // chosen.
        QVERIFY(openedIn != folder);
        QCOMPARE(
            QString::fromStdString(
                runtime::IniFile(core::appPaths().windowStateIni).get("Folders", "Spreadsheet")),
            folder);
    }

    // A file dialog shows a file's size, type and date whole, and opens again as the
    // user left it.
    void aFileDialogShowsItsDetailsWholeAndKeepsItsSize() {
        const QString folder = QString::fromStdString(m_dir.file("a folder of long names"));
        QDir().mkpath(folder);
        QFile file(folder + "/A SUPPLIER PRICE LIST OF DECEMBER 2026 WITH EVERY PART.CSV");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 750000 byte file gives the size column a real figure to show.
        file.write(QByteArray(750000, 'x'));
        file.close();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const coreui::FileChoice choice{"LongNames", "Choose a File", folder, folder};
        QSize opened;
        testsupport::onNextModal([&opened](QDialog* dialog) {
            opened = dialog->frameGeometry().size();
            auto* view = dialog->findChild<QTreeView*>("treeView");
            QVERIFY(view);
            // The model lists the folder in the background, so the row count is retried until the
            // one file appears.
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 1);
            // The text of each detail column, as its row shows it, in the view's font.
            const auto textWidth = [view](int column) {
                const QModelIndex shown = view->model()->index(0, column, view->rootIndex());
                // The margin on each side is the focus frame margin plus one pixel, counted twice
                // in the width.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
                return view->fontMetrics().horizontalAdvance(shown.data().toString()) + 2 * margin;
            };
            // The date in column 3 may arrive after the row itself, so the check waits until that
            // column has text.
            QTRY_VERIFY(textWidth(3) > 0);
            // Column 0, the name, is left out; only the detail columns must be wider than their
            // text.
            for (int column = 1; column < view->header()->count(); ++column)
                QVERIFY2(view->header()->sectionSize(column) > textWidth(column),
                         qPrintable(QString("column %1 cut short").arg(column)));
            // Setting the size and then cancelling must still store 700 by 480, which the second
            // dialog below opens with.
            dialog->setGeometry(30, 20, 700, 480);
            dialog->reject();
        });
        coreui::chooseFileToOpen(nullptr, choice, "All Files (*)");
        // The first opening must be at least 900 wide, or as wide as the screen when the screen is
        // narrower.
        QVERIFY2(opened.width() >= std::min(900, screen.width()),
                 qPrintable(QString("%1 wide on %2").arg(opened.width()).arg(screen.width())));
        testsupport::onNextModal([&opened](QDialog* dialog) {
            opened = dialog->size();
            dialog->reject();
        });
        coreui::chooseFileToOpen(nullptr, choice, "All Files (*)");
        QCOMPARE(opened, QSize(700, 480));
    }

    void newPriceFileNameGoesIntoTheDataFolder() {
        coreui::NewPriceFile dialog;
        dialog.show();
        QTest::keyClicks(dialog.nameField(), "STIHL");
        // The typed name gets .TPS and lands in DATA under the working folder; DATA is appended
        // directly, so workingDir ends in a separator.
        QCOMPARE(dialog.chosenPath(),
                 QString::fromStdString(core::appPaths().workingDir) + "DATA/STIHL.TPS");
        QCOMPARE(dialog.nameField()->maxLength(), 65);
    }

    void helpSearchFindsTheGuidesText() {
        coreui::HelpWindow help("search");
        QVERIFY(help.findNext("price matrix"));
        QVERIFY(!help.findNext("no such words anywhere"));
        // "shoWing Un Tagged" has mixed case, so a match shows that the search ignores case.
        for (const char* topic :
             {"Shift+click", "shoWing Un Tagged", "Parts Details", "Retrieve", "Locating"})
            QVERIFY2(help.findNext(topic), topic);
    }

    void helpShowsItsPicturesAndClosesWithEsc() {
        // The window is made on the heap because Esc closes and deletes it; the QPointer turns
        // null on deletion.
        auto* help = new coreui::HelpWindow("contents");
        const QString html = help->browser()->toHtml();
        const QRegularExpression image("<img src=\"([^\"]+)\"");
        int pictures = 0;
        // pictures is counted in the loop's increment, once per img tag, and each src must load
        // from the :/help/ resources.
        for (auto match = image.globalMatch(html); match.hasNext(); ++pictures) {
            const QString name = match.next().captured(1);
            QVERIFY2(!QImage(":/help/" + name).isNull(), qPrintable(name));
        }
        QVERIFY(pictures >= 4);
        QPointer<QWidget> alive(help);
        help->show();
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QTest::keyClick(help, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull()); // closed and deleted
    }
};

} // namespace

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
