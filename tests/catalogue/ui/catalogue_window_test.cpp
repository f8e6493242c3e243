// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#include "pricefile/price_history.h"
#endif
#include "catalogue/ui/catalogue_page_model.h"
#include "catalogue/ui/main_display_screen.h"
#include "catalogue/ui/parts_details_window.h"
#include "catalogue/ui/price_history_view.h"
#include "earlier_files.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "pricefile/ui/code_table_procedures.h"
#include "pricefile/ui/upgrade_progress_window.h"
#include "runtime/messages.h"
#include "runtime/picture.h"
#include "support/modal_steps.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>

namespace {

// Drives the catalogue list, the parts-details window and the main frame through real widgets, all
// against one price file that initTestCase builds once in a temporary folder. Each test makes its
// own frame and windows, but the file is shared: several tests write parts and history straight
// into it through PriceFile and PriceHistory before opening it. Those changes stay for the tests
// that follow, so the supersession test puts back what it changed. Qt Test runs the private slots
// in declaration order, after initTestCase. Modal forms are worked through zero-delay timers, and
// ScriptedPresenter answers and records the messages they show.
class CatalogueWindowTest : public QObject {
    Q_OBJECT
private:
    // Owns the folder that holds the shared price file, the startup INI and the saved screenshots.
    testsupport::TempDir m_dir;
    // Path of the shared price file; initTestCase sets it before any test runs.
    QString m_path;

    // Opens the list form of the catalogue. It returns null if the open fails or if the registered
    // catalogue is not a MainDisplayScreen, so callers QVERIFY the result.
    coreui::MainDisplayScreen* openCatalogue(coreui::MainAppFrame& frame) {
        if (!coreui::openCatalogue(&frame, m_path, false)) return nullptr;
        return dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
    }

private slots:
    void initTestCase() {
        // Startup has to come before the procedures are registered and the file is created,
        // because the state INI and the data folder both live in the temp directory.
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        coreui::registerCatalogueProcedures();
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        // Seven parts in code order. Their prefixes let the typing test show type-ahead search:
        // "AB" lands on AB3 and "A" on A1.
        for (const char* code : {"A1", "AA2", "AB3", "AB4", "AC5", "B6", "BAND"}) {
            file.CAT.record = testsupport::listedPart(code);
            // Only BAND costs 70, which falls inside the 50–99.99 matrix band added below. Every
            // other part costs 20, below that band, so the matrix applies to BAND alone.
            file.CAT.record.COST = std::string(code) == "BAND" ? 70 : 20;
            QVERIFY(file.CAT.add().ok());
        }
        QVERIFY(testsupport::addUsualRates(file));
        // One matrix band: costs from 50 to 99.99 take a 40 % markup. The two empty fields are
        // left at their defaults.
        file.MTX.record = core::MtxRecord{runtime::Decimal::fromDouble(50),
                                          runtime::Decimal::fromDouble(99.99),
                                          runtime::Decimal::fromDouble(40),
                                          {},
                                          {}};
        QVERIFY(file.MTX.add().ok());
    }

    // The search text builds up from keystrokes. Going by the codes added in initTestCase, "AB"
    // passes over A1 and AA2 and stops at AB3, the first code not below "AB". Backspace leaves
    // "A", and A1 is the first code not below that.
    void typingOnTheCodeTabFindsTheFirstCodeNotLessThanIt() {
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        window->list()->setFocus();
        QTest::keyClicks(window->list(), "AB");
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("AB3"));
        // The view's current row has to follow the browser's highlight, or the next keystroke
        // would start from a row other than the one shown.
        QCOMPARE(window->list()->currentIndex().row(), window->browser().highlighted());
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("A1"));
    }

    // The price-file commands are the ones that need a registered catalogue.
    static bool catalogueCommandsEnabled(coreui::MainAppFrame& frame) {
        // If any one of these is disabled, the frame does not count as having a catalogue
        // registered.
        for (const char* name : {"close", "print", "exportTagged", "priceFileOptions", "sellRates",
                                 "priceMarkLevels", "discountRates", "taxRates"})
            if (!frame.action(name)->isEnabled()) return false;
        return true;
    }

    static void clickIntoList(coreui::MainDisplayScreen* window) {
        // Clicks near the top-left of the viewport, inside the first row, so that the list takes
        // focus.
        QTest::mouseClick(window->list()->viewport(), Qt::LeftButton, {}, QPoint(30, 8));
    }

    // Closing the parts-details window unregisters it, and a click on the list window registers
    // that window again. Once the frame forgets the list outright, focus alone has to win the
    // commands back.
    void closingPartsDetailsLeavesTheCatalogueRegisteredForAClick() {
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        // Passing true opens the parts-details window, which becomes the registered catalogue in
        // place of the list.
        QVERIFY(coreui::openCatalogue(&frame, m_path, true));
        QPointer<QWidget> details = dynamic_cast<QWidget*>(frame.catalogue());
        QVERIFY(details && details != window);
        frame.action("close")->trigger();
        // A sub-window is deleted later, so the test waits until the QPointer goes null.
        QTRY_VERIFY(details.isNull());
        clickIntoList(window);
        QTRY_COMPARE(frame.catalogue(), static_cast<coreui::CatalogueWindow*>(window));
        QVERIFY(catalogueCommandsEnabled(frame));
        frame.registerCatalogue(nullptr); // forgotten: focus alone brings it back
        // Focus is cleared so that the next click is a real focus change, which is what
        // re-registers the window.
        window->list()->clearFocus();
        QVERIFY(!frame.action("print")->isEnabled());
        clickIntoList(window);
        QTRY_VERIFY(catalogueCommandsEnabled(frame));
    }

    // Closing a window that is not registered must leave the registered one alone. Closing the
    // last window must clear the registration and disable the commands.
    void closingEitherOfTwoCataloguesKeepsTheOther() {
        coreui::MainAppFrame frame;
        frame.show();
        auto* first = openCatalogue(frame);
        auto* second = openCatalogue(frame);
        QVERIFY(first && second && first != second);
        QPointer<QWidget> closing = first;
        // The second open registered itself, so the first is not the registered one here. Its
        // sub-window is closed, not the widget inside it.
        first->parentWidget()->close(); // the one not registered now
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(frame.catalogue(), static_cast<coreui::CatalogueWindow*>(second));
        QVERIFY(catalogueCommandsEnabled(frame));
        auto* third = openCatalogue(frame);
        QVERIFY(third);
        // Clicking the second window takes the registration back from the third, which was opened
        // after it.
        clickIntoList(second);
        QTRY_COMPARE(frame.catalogue(), static_cast<coreui::CatalogueWindow*>(second));
        closing = third;
        third->parentWidget()->close();
        QTRY_VERIFY(closing.isNull());
        QCOMPARE(frame.catalogue(), static_cast<coreui::CatalogueWindow*>(second));
        QVERIFY(catalogueCommandsEnabled(frame));
        frame.mdiArea()->closeAllSubWindows();
        // closeAllSubWindows deletes the sub-windows later, so the test polls until nothing is
        // registered.
        QTRY_VERIFY(frame.catalogue() == nullptr);
        QVERIFY(!frame.action("taxRates")->isEnabled());
    }

    static QMdiSubWindow* subWindowOf(QWidget* window) {
        // Returns null when the widget does not sit directly inside an MDI sub-window.
        return qobject_cast<QMdiSubWindow*>(window->parentWidget());
    }

    // Even with the frame shrunk to 640x460, the details sub-window has to fit inside the MDI
    // viewport. On failure the message gives the sub-window's size and position against the
    // viewport.
    void partsDetailsOpensInsideASmallFrame() {
        coreui::MainAppFrame frame;
        frame.show();
        frame.resize(640, 460);
        QVERIFY(coreui::openCatalogue(&frame, m_path, true));
        auto* details = dynamic_cast<QWidget*>(frame.catalogue());
        QVERIFY(details);
        const QRect area = frame.mdiArea()->viewport()->rect();
        QVERIFY2(area.contains(subWindowOf(details)->geometry()),
                 qPrintable(QString("%1x%2 at %3,%4 in %5x%6")
                                .arg(subWindowOf(details)->width())
                                .arg(subWindowOf(details)->height())
                                .arg(subWindowOf(details)->x())
                                .arg(subWindowOf(details)->y())
                                .arg(area.width())
                                .arg(area.height())));
        frame.grab().save(testsupport::screenshot(m_dir, "parts-details-small-frame.png"));
    }

    // Zoom shows the cost breakdown. The label has to be fully visible and no shorter than its
    // size hint, so no cost line is clipped, and the sub-window must still fit in the frame.
    void zoomShowsEveryCostLineWhole() {
        coreui::MainAppFrame frame;
        frame.show();
        frame.resize(1400, 960); // room for the costs
        QVERIFY(coreui::openCatalogue(&frame, m_path, true));
        auto* details = dynamic_cast<coreui::PartsDetailsWindow*>(frame.catalogue());
        QVERIFY(details && details->showCode("BAND"));
        QTest::mouseClick(details->findChild<QPushButton*>("zoom"), Qt::LeftButton);
        auto* costs = details->findChild<QLabel*>("costs");
        QVERIFY(costs->isVisible());
        QVERIFY(costs->text().contains("MARK UP"));
        // visibleRegion equals the label's whole rect only when nothing covers or clips it.
        // Polling gives the layout time to settle after zoom.
        QTRY_COMPARE(costs->visibleRegion(), QRegion(costs->rect()));
        QVERIFY(costs->height() >= costs->sizeHint().height());
        QVERIFY(frame.mdiArea()->viewport()->rect().contains(subWindowOf(details)->geometry()));
        frame.grab().save(testsupport::screenshot(m_dir, "parts-details-zoom.png"));
    }

    // keep stores the current prices as a snapshot under the given text. The LIST change made
    // afterwards is then the one difference for AC5, which is why the table has one row. The large
    // value tests that its column is wide enough.
    void priceHistoryShowsWholeColumnsAndADateAxis() {
        {
            core::TableContext context;
            core::PriceFile file(context, m_path.toStdString());
            core::PriceHistory history(context, file.CAT);
            QVERIFY(history.keep("Supplier price list of spring").ok());
            file.CAT.record.CODE = "AC5";
            QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
            file.CAT.record.LIST = 1234567.5;
            QVERIFY(file.CAT.put().ok());
        }
        coreui::PartsDetailsWindow details(m_path);
        details.show();
        QVERIFY(details.showCode("AC5"));
        auto* tabs = details.findChild<QTabWidget*>();
        // Tab 1 holds the price history. The click goes to the middle of that tab's rectangle.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        auto* changes = details.findChild<QTableWidget*>("changes");
        QVERIFY(changes && changes->isVisible() && changes->rowCount() == 1);
        // A column counts as wide enough if it fits both its header and the text of its first row.
        for (int column = 0; column < changes->columnCount(); ++column) {
            const int needed = std::max(
                changes->horizontalHeader()->sectionSizeHint(column),
                changes->fontMetrics().horizontalAdvance(changes->item(0, column)->text()));
            QVERIFY2(changes->columnWidth(column) >= needed,
                     qPrintable(changes->horizontalHeaderItem(column)->text()));
        }
        const QHeaderView* header = changes->horizontalHeader();
        // Every column also has to end inside the viewport, so that no column lies beyond a
        // horizontal scroll.
        for (int column = 0; column < changes->columnCount(); ++column)
            QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <=
                         changes->viewport()->width(),
                     qPrintable("in sight: " + changes->horizontalHeaderItem(column)->text()));
        const auto ticks = details.findChild<coreui::PriceChart*>()->dateTicks();
        QVERIFY(ticks.size() >= 1);
        const QString today = QDate::currentDate().toString("dd/MM/yyyy");
        // The history entry was kept just now, so the chart's last date tick has to be today's
        // date in day/month/year form.
        QCOMPARE(ticks.back().second, today);
        details.grab().save(testsupport::screenshot(m_dir, "price-history.png"));
    }

    // With no part tagged, the export runs for the highlighted part alone. That part is tagged for
    // the call and the tag is removed afterwards. The registered procedure takes the place of the
    // real export, so the test can read the tags and the arguments it is given.
    void exportWithNothingTaggedLeavesNoTagBehind() {
        std::set<std::string> exported;
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        QStringList arguments;
        coreui::ProcedureRegistry::instance().addList("ExportTaggedParts",
                                                      [&](QWidget*, const QStringList& given) {
                                                          exported = window->browser().tags();
                                                          arguments = given;
                                                      });
        // Moves the highlight from A1 to AA2. showPage refreshes the view to match.
        window->browser().lineDown();
        window->showPage();
        frame.action("exportTagged")->trigger();
        QCOMPARE(exported, (std::set<std::string>{"AA2"}));
        // The procedure gets the price file path first, then the codes to export.
        QCOMPARE(arguments, (QStringList{window->priceFilePath(), "AA2"}));
        QCOMPARE(window->browser().taggedCount(), std::size_t(0));
    }

    // A1 is replaced by AA2, which AB3 replaces: Quick Order offers AB3, Latest goes there.
    void aSupersededPartOffersThePartThatReplacesIt() {
        {
            core::TableContext context;
            core::PriceFile file(context, m_path.toStdString());
            // Builds a chain A1 → AA2 → AB3. The expected label and order show that the chain is
            // followed to its end, AB3, and not only one step to AA2.
            for (const auto& [code, super] : {std::pair{"A1", "AA2"}, std::pair{"AA2", "AB3"}}) {
                file.CAT.record.CODE = code;
                QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
                file.CAT.record.SUPER = super;
                QVERIFY(file.CAT.put().ok());
            }
        }
        QStringList ordered;
        coreui::ProcedureRegistry::instance().addList(
            "QuickOrders", [&](QWidget*, const QStringList& given) { ordered = given; });
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        // A1 is the first part, so its label shows the newest replacement together with that
        // part's description.
        QVERIFY(window->findChild<QLabel*>("supersession")->text().contains("AB3  PART AB3"));
        runtime::ScriptedPresenter messages;
        // Yes takes the replacement. No, answered next, keeps the part that was asked for.
        // ordered.value(1) is the code that was passed after the first argument.
        messages.answerNext(runtime::Yes);
        QTest::mouseClick(window->button("quickOrder"), Qt::LeftButton);
        QCOMPARE(messages.shown().back().title, std::string("Superseded Part"));
        QCOMPARE(ordered.value(1), QString("AB3"));
        messages.answerNext(runtime::No);
        QTest::mouseClick(window->button("quickOrder"), Qt::LeftButton);
        QCOMPARE(ordered.value(1), QString("A1"));
        QTest::mouseClick(window->button("latest"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("AB3"));
        // Latest moves to AB3 but keeps A1 as the origin, the part the move started from.
        QCOMPARE(window->browser().origin(), std::string("A1"));
        {
            // Clears the chain so that the later tests see A1 and AA2 with no supersession again.
            core::TableContext context;
            core::PriceFile file(context, m_path.toStdString());
            for (const char* code : {"A1", "AA2"}) {
                file.CAT.record.CODE = code;
                QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
                file.CAT.record.SUPER.clear();
                QVERIFY(file.CAT.put().ok());
            }
        }
    }

    // Headings come from the model's column names. The tax toggle adds " ex" to the sell headings
    // while prices are tax exclusive, and its button always names the mode it would switch to.
    void headingsFollowTheColumnNamesAndTaxExclusive() {
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        auto heading = [&](int column) {
            return window->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        };
        QCOMPARE(heading(coreui::CataloguePageModel::Sell1), QString("Sell 1"));
        QCOMPARE(heading(coreui::CataloguePageModel::List), QString("List"));
        QCOMPARE(window->button("taxToggle")->text(), QString("Show Tax Ex"));
        QTest::mouseClick(window->button("taxToggle"), Qt::LeftButton);
        QCOMPARE(heading(coreui::CataloguePageModel::Sell6), QString("Sell 6 ex"));
        QCOMPARE(window->button("taxToggle")->text(), QString("Show Tax Inc"));
        QTest::mouseClick(window->button("taxToggle"), Qt::LeftButton);
        QCOMPARE(heading(coreui::CataloguePageModel::Sell1), QString("Sell 1"));
    }

    void partsDetailsShowsThePriceHistoryOnItsTab() {
        {
            core::TableContext context;
            core::PriceFile file(context, m_path.toStdString());
            core::PriceHistory history(context, file.CAT);
            // The snapshot comes before the changes, so B6 gets two history rows, one for LIST and
            // one for COST. Each row carries "form" as its note in column 4.
            QVERIFY(history.keep("form").ok());
            file.CAT.record.CODE = "B6";
            QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
            file.CAT.record.LIST = 120;
            file.CAT.record.COST = 25;
            QVERIFY(file.CAT.put().ok());
        }
        coreui::PartsDetailsWindow details(m_path);
        details.show();
        QVERIFY(details.showCode("B6"));
        auto* tabs = details.findChild<QTabWidget*>();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        auto* changes = details.findChild<QTableWidget*>("changes");
        QVERIFY(changes && changes->isVisible());
        QCOMPARE(changes->rowCount(), 2);
        QStringList fields{changes->item(0, 1)->text(), changes->item(1, 1)->text()};
        // Sorted, because the test does not fix the order in which the two field rows appear.
        fields.sort();
        QCOMPARE(fields, (QStringList{"COST", "LIST"}));
        QCOMPARE(changes->item(0, 4)->text(), QString("form"));
        // Switching to a part with no history has to clear the rows left from B6, not keep them.
        QVERIFY(details.showCode("A1")); // a part without history empties the list
        QCOMPARE(changes->rowCount(), 0);
    }

    // The details window and the list have to use the same matrix markup, so the sell price it
    // shows for BAND matches the list's first tax-inclusive sell price.
    void partsDetailsPricesWithTheMatrixLikeTheCatalogue() {
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        window->browser().type("BAND");
        const core::CatalogueRow* row = window->browser().current();
        QVERIFY(row && row->part.CODE == "BAND");
        QCOMPARE(row->prices.MARKUP_VALUE, 28.0); // cost 70 in the band 50-99.99 at 40 %
        coreui::PartsDetailsWindow details(m_path);
        QVERIFY(details.showCode("BAND"));
        // The catalogue's price goes through the same picture format and is trimmed, so the text
        // can be compared directly with the text in the details window.
        const QString catalogueSell =
            QString::fromStdString(runtime::formatPicture(row->prices.SELL_INC[0], "@n10.2"))
                .trimmed();
        QCOMPARE(details.priceText(0, 2), catalogueSell);
        QCOMPARE(catalogueSell, QString("107.80"));
    }

    // The Rates group names the markup code's rate and, where the matrix decides, the
    // band's rate beside it.
    void theRatesGroupShowsTheMatrixBandThatApplies() {
        // BAND's cost of 70 falls in the matrix band, so its markup of 40 overrides the code's 30
        // and both are shown. A1 costs 20, outside the band, so only the code's rate is shown.
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        auto* rates = window->findChild<QLabel*>("details");
        QVERIFY(rates);
        window->list()->setFocus();
        QTest::keyClicks(window->list(), "BAND");
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("BAND"));
        QVERIFY2(rates->text().endsWith("Markup: *  30.000  (matrix band 40.000 applies)"),
                 qPrintable(rates->text()));
        QTest::keyClick(window->list(), Qt::Key_Home);
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("A1"));
        QVERIFY2(rates->text().endsWith("Markup: *  30.000"), qPrintable(rates->text()));
    }

    // Inserting a second "*" discount is refused with a duplicate-key message. The first insert
    // has to reach the open list's current part straight away.
    void duplicateDiscountIsRefusedAndANewRateShowsInTheListAtOnce() {
        coreui::registerCodeTableProcedures();
        coreui::MainAppFrame frame;
        frame.show();
        auto* window = openCatalogue(frame);
        QVERIFY(window);
        window->browser().type("A1");
        QCOMPARE(window->browser().current()->prices.DISC_VALUE, 0.0);
        runtime::ScriptedPresenter presenter;
        int forms = 0;
        // Arms a timer for the insert form that the next click opens. code and rate are copied
        // into the timer lambda because fill returns before the timer fires; forms lives for the
        // whole test, so capturing it by reference is fine.
        auto fill = [&](const char* code, const char* rate) {
            QTimer::singleShot(0, [&, code, rate] {
                auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                // If the active modal is still the browse dialog, no insert form opened, and the
                // form is not counted.
                if (!form || form->objectName() == "BrowseDIS_File") return;
                ++forms;
                form->findChild<QLineEdit*>("code")->setText(code);
                form->findChild<QLineEdit*>("rate")->setText(rate);
                form->findChildren<QPushButton*>().first()->click();
                if (form->isVisible()) form->reject(); // a refused code keeps the form open
            });
        };
        // Fires once the discount browse dialog's modal loop is running. It does two inserts and
        // then accepts, which lets trigger return.
        QTimer::singleShot(0, [&] {
            auto* browse = QApplication::activeModalWidget();
            QVERIFY(browse && browse->objectName() == "BrowseDIS_File");
            fill("*", "50");
            browse->findChild<QPushButton*>("insert")->click();
            fill("*", "10");
            browse->findChild<QPushButton*>("insert")->click();
            static_cast<QDialog*>(browse)->accept();
        });
        frame.action("discountRates")->trigger();
        // Both insert forms opened, but only the second one raised a message: the duplicate
        // refusal.
        QCOMPARE(forms, 2);
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text),
                 QString("Adding this record creates a duplicate entry for the key:DIS:K_code"));
        // The new "*" discount of 50 % shows on the list's part at once (list 100).
        QCOMPARE(window->browser().current()->prices.DISC_VALUE, 50.0);
    }

    // The upgrade first copies the file to a .OLD name. A non-empty folder already sits at that
    // name, so the copy fails, and two messages follow: the reason, then the general failure.
    void aFailedUpgradeSaysWhyAndThenThatItCannotUpgrade() {
        const std::string path = m_dir.file("EARLY.TPS");
        testsupport::writeEarlierPriceFile(path, 3);
        // A folder where the upgrade's ".OLD" copy must go: the copy cannot be made.
        std::filesystem::create_directories(m_dir.file("EARLY.OLD") + "/in-the-way");
        runtime::ScriptedPresenter presenter;
        // A null parent is passed; the messages still reach the scripted presenter.
        QVERIFY(!coreui::upgradePriceFileIfNeeded(nullptr, QString::fromStdString(path)));
        QCOMPARE(presenter.shown().size(), std::size_t(2));
        const QString why = QString::fromStdString(presenter.shown()[0].text);
        QVERIFY2(why.startsWith("Error: ") && why.contains("cannot copy"), qPrintable(why));
        QCOMPARE(QString::fromStdString(presenter.shown()[1].text),
                 QString("Unable to Upgrade Price File\nContact Your Supporting Dealer"));
        QCOMPARE(QString::fromStdString(presenter.shown()[1].title), QString("Upgrade Error"));
    }

    // Save stays hidden until the notes change. An edit marks the record as changed in the title,
    // and saving puts the usual title back.
    void partsDetailsSavesNotesThroughTheUpdateStep() {
        coreui::PartsDetailsWindow details(m_path);
        details.show();
        QVERIFY(details.showCode("B6"));
        QVERIFY(!details.saveButton()->isVisible());
        details.notes()->setPlainText("Fits the 2019 models");
        QCOMPARE(details.windowTitle(), QString("Record Will Be Changed"));
        QTest::mouseClick(details.saveButton(), Qt::LeftButton);
        QVERIFY(details.windowTitle().startsWith("Details for "));
        // Reads the note back through a separate browser on the file, to show that it was written
        // to disk and not just kept in the window.
        core::CatalogueBrowser again(m_path.toStdString(), 5);
        again.type("B6");
        QCOMPARE(QString::fromStdString(again.current()->part.NOTES),
                 QString("Fits the 2019 models"));
    }
};

} // namespace

// Builds a QApplication for the widgets and runs every private slot of the test class.
QTEST_MAIN(CatalogueWindowTest)
#include "catalogue_window_test.moc"
