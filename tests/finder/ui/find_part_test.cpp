// The Find Part window driven as the clerk drives it: Ctrl+F in the frame, typed keys,
// a double click and Enter on a found part, the popup's Tag, over three price files.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#endif
#include "catalogue/ui/main_display_screen.h"
#include "finder/ui/find_part.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/find_part_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <filesystem>

namespace {

// One catalogue row to seed a price file with: its part code, description and cost.
struct Part {
    const char* code;
    const char* desc;
    double cost;
};

// Builds a price file at `path` through its own TableContext and adds one CAT record per part. A
// failing add stops the helper at that part and marks the running test slot failed.
void makePriceFile(const std::string& path, const std::vector<Part>& parts) {
    core::TableContext context;
    core::PriceFile file(context, path);
    for (const Part& part : parts) {
        // The record is reset for each part, so no field set for one part carries over into the
        // next.
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = part.code;
        file.CAT.record.DESC = part.desc;
        file.CAT.record.COST = part.cost;
        // The list price is twice the cost, so the part costing 4.5 gets a LIST of 9. Every part
        // goes in bin A1.
        file.CAT.record.LIST = part.cost * 2;
        file.CAT.record.BIN = "A1";
        QVERIFY(file.CAT.add().ok());
    }
}

// A double click on row `row` of `list`, sent to its viewport.
void doubleClickRow(QTableWidget* list, int row) {
    // Aims five pixels into the code column (column 1), halfway down the row.
    const QPoint at(list->columnViewportPosition(1) + 5,
                    list->rowViewportPosition(row) + list->rowHeight(row) / 2);
    // The single click makes the row current before the double click reaches the viewport.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Gives the code of the catalogue window's current row. It gives an empty string when the window
// is null or has no current row.
std::string codeOf(coreui::MainDisplayScreen* window) {
    const core::CatalogueRow* row = window ? window->browser().current() : nullptr;
    return row ? row->part.CODE : std::string();
}

// Each slot builds its own frame or FindPart window. All slots share the price files and state
// folder that initTestCase makes.
class FindPartTest : public QObject {
    Q_OBJECT
private:
    // The working folder, the state ini, the DATA price files and the screenshots all live in this
    // one temporary folder for the whole run.
    testsupport::TempDir m_dir;

    // Gives the frame's first FindPart child, or null while none has been opened.
    finderui::FindPart* findWindow(coreui::MainAppFrame& frame) {
        return frame.findChild<finderui::FindPart*>();
    }
    // Null both when no sub-window is active and when the active one holds something other than a
    // catalogue window, such as the Find Part window itself.
    coreui::MainDisplayScreen* activeCatalogue(coreui::MainAppFrame& frame) {
        QMdiSubWindow* active = frame.mdiArea()->activeSubWindow();
        return active ? qobject_cast<coreui::MainDisplayScreen*>(active->widget()) : nullptr;
    }

private slots:
    // Runs once before the slots. It registers the procedures that Ctrl+F, the toolbar button and
    // an opened part go through. The codes are chosen so that PLUG-7, PLUG7 and PLUG-7X collide
    // once dashes are left out, and FF10 and ff.10 collide once the dot and case are set aside.
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        coreui::registerCatalogueProcedures();
        coreui::registerFindPartProcedures();
        // The DATA folder has to exist before the price files can be written into it.
        std::filesystem::create_directory(m_dir.file("DATA"));
        makePriceFile(m_dir.file("DATA/ACME.TPS"), {{"PLUG-7", "SPARK PLUG, COPPER CORE", 4.5},
                                                    {"FF10", "FILTER, FUEL 10 MICRON", 6},
                                                    {"OF2", "FILTER, OIL", 3}});
        makePriceFile(m_dir.file("DATA/BOLT.TPS"), {{"PLUG7", "SPARK PLUG, RESISTOR", 3.25},
                                                    {"PLUG8", "SPARK PLUG, PLATINUM", 7}});
        makePriceFile(m_dir.file("DATA/CORE.TPS"),
                      {{"ff.10", "FILTER, FUEL SMALL", 5.5}, {"PLUG-7X", "GLOW PLUG", 9}});
    }

    // Opened from the frame, the window searches every price file in DATA. Each new filter is
    // checked only after searching() turns false, so no row is read from a half-finished search.
    void typedKeysListEveryPriceFileAndADoubleClickOpensThePart() {
        coreui::MainAppFrame frame;
        frame.resize(1600, 1000);
        frame.show();
        frame.activateWindow();
        // Ctrl+F only reaches the frame's shortcut once the frame is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::keyClick(&frame, Qt::Key_F, Qt::ControlModifier);
        finderui::FindPart* window = findWindow(frame);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString("Find Part (all price files)"));
        QTest::keyClicks(window->entry(), "plug");
        QTRY_VERIFY(!window->searching());
        // Four parts have a code beginning with PLUG, and the same four carry PLUG in their
        // descriptions, yet each is listed once.
        QTRY_COMPARE(window->list()->rowCount(), 4);
        // Codes in the order they compare in, blanks, dashes and dots left out.
        QCOMPARE(window->list()->item(0, 1)->text(), QString("PLUG-7"));
        QCOMPARE(window->list()->item(1, 1)->text(), QString("PLUG7"));
        QCOMPARE(window->list()->item(2, 1)->text(), QString("PLUG-7X"));
        QCOMPARE(window->list()->item(3, 1)->text(), QString("PLUG8"));
        // The entry now reads "plug7", which drops PLUG8 and leaves PLUG-7, PLUG7 and PLUG-7X.
        QTest::keyClicks(window->entry(), "7");
        QTRY_COMPARE(window->list()->rowCount(), 3);
        QTRY_VERIFY(!window->searching());
        // The same code in two price files: the cheaper supplier is marked.
        QCOMPARE(window->list()->item(0, 0)->text(), QString("ACME"));
        QCOMPARE(window->list()->item(0, 5)->text(), QString(""));
        QCOMPARE(window->list()->item(1, 0)->text(), QString("BOLT"));
        // PLUG7 costs 3.25 against 4.5 for PLUG-7. They count as the same code, so only the 3.25
        // row is marked.
        QCOMPARE(window->list()->item(1, 5)->text(), QString("Cheapest"));
        window->entry()->clear();
        // Both words are matched against the description in either order. OF2's "FILTER, OIL"
        // lacks "fuel", which leaves the two fuel filters.
        QTest::keyClicks(window->entry(), "fuel filt");
        QTRY_COMPARE(window->list()->rowCount(), 2);
        QTRY_VERIFY(!window->searching());
        QCOMPARE(window->list()->item(0, 1)->text(), QString("FF10"));
        QCOMPARE(window->list()->item(1, 1)->text(), QString("ff.10"));
        // The short wait lets the list repaint before the frame is grabbed.
        QTest::qWait(50);
        QVERIFY(frame.grab().save(testsupport::screenshot(m_dir, "find-part-words.png")));
        window->entry()->clear();
        // A single "p" matches the four plug parts again. The row order puts the third price
        // file's PLUG-7X third and the second file's PLUG8 last.
        QTest::keyClicks(window->entry(), "p");
        QTRY_VERIFY(!window->searching());
        QTRY_COMPARE(window->list()->rowCount(), 4);
        QCOMPARE(window->list()->item(2, 0)->text(), QString("CORE"));
        QVERIFY(frame.grab().save(testsupport::screenshot(m_dir, "find-part-three-files.png")));

        doubleClickRow(window->list(), 3); // BOLT's PLUG8
        // The double click opens a catalogue sub-window, and the check waits for it to become the
        // active one.
        QTRY_VERIFY(activeCatalogue(frame));
        coreui::MainDisplayScreen* catalogue = activeCatalogue(frame);
        QVERIFY(catalogue->priceFilePath().endsWith("BOLT.TPS"));
        QCOMPARE(codeOf(catalogue), std::string("PLUG8"));
        QVERIFY(frame.grab().save(testsupport::screenshot(m_dir, "find-part-opened.png")));
    }

    // Here the window is opened by the toolbar button rather than Ctrl+F. Return on the entry
    // opens the one found part, and the right-button popup tags it in the catalogue window already
    // open.
    void enterOpensThePartAndThePopupTagsIt() {
        coreui::MainAppFrame frame;
        frame.resize(1600, 1000);
        frame.show();
        // The toolbar and its action are found by object name. widgetForAction gives the button
        // that is actually clicked.
        QToolBar* bar = frame.findChild<QToolBar*>("toolbar");
        QAction* tool = bar->findChild<QAction*>("toolFindPart");
        QVERIFY(tool);
        QTest::mouseClick(bar->widgetForAction(tool), Qt::LeftButton);
        finderui::FindPart* window = findWindow(frame);
        QVERIFY(window);
        QTest::keyClicks(window->entry(), "of");
        // Only OF2 has a code beginning with "of". No description here has a word that starts with
        // it.
        QTRY_COMPARE(window->list()->rowCount(), 1);
        QTRY_VERIFY(!window->searching());
        QTest::keyClick(window->entry(), Qt::Key_Return);
        QTRY_VERIFY(activeCatalogue(frame));
        QCOMPARE(codeOf(activeCatalogue(frame)), std::string("OF2"));
        // Opening a part from the list only positions the catalogue window on it. The part is not
        // tagged yet.
        QVERIFY(!activeCatalogue(frame)->browser().isTagged("OF2"));

        // Ctrl+F in the catalogue window brings the one Find Part window back to the front.
        QTest::keyClick(activeCatalogue(frame)->list(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(frame.mdiArea()->activeSubWindow()->widget(), static_cast<QWidget*>(window));
        // The Find Part window is reused: there is still only one.
        QCOMPARE(frame.findChildren<finderui::FindPart*>().size(), qsizetype(1));
        // The context menu runs its own event loop, so mouseClick below does not return while the
        // menu is open. This zero-delay timer fires inside that loop, finds the open popup and
        // presses T, which is expected to choose Tag.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A failing check here returns from this lambda only.
            QVERIFY(menu);
            QTest::keyClick(menu, Qt::Key_T);
        });
        QTableWidget* list = window->list();
        // Through the window, so that Qt makes a context menu of the right press.
        const QPoint at(list->columnViewportPosition(1) + 5, list->rowViewportPosition(0) + 3);
        // mapTo turns the viewport point into frame coordinates, which the frame's window handle
        // takes as its own.
        QTest::mouseClick(frame.windowHandle(), Qt::RightButton, {},
                          list->viewport()->mapTo(&frame, at));
        // The tag is applied through the catalogue window, which becomes active again with OF2
        // tagged.
        QTRY_VERIFY(activeCatalogue(frame) && activeCatalogue(frame)->browser().isTagged("OF2"));
        // Tagging used the catalogue window already open and did not open a second one.
        QCOMPARE(frame.findChildren<coreui::MainDisplayScreen*>().size(), qsizetype(1));
    }

    // The window is built directly over two price files with no frame. Each keystroke restarts the
    // search, so only the last text's results may remain.
    void aNewKeystrokeReplacesTheSearchStillRunning() {
        finderui::FindPart window({m_dir.file("DATA/ACME.TPS"), m_dir.file("DATA/BOLT.TPS")},
                                  nullptr);
        window.show();
        // "fil" and three backspaces empty the entry before "spark" is typed, so four searches are
        // started and replaced before the last one.
        QTest::keyClicks(window.entry(), "fil");
        QTest::keyClick(window.entry(), Qt::Key_Backspace);
        QTest::keyClick(window.entry(), Qt::Key_Backspace);
        QTest::keyClick(window.entry(), Qt::Key_Backspace);
        QTest::keyClicks(window.entry(), "spark");
        QTRY_VERIFY(!window.searching());
        // The three spark plugs of the two files listed: PLUG-7, PLUG7 and PLUG8. GLOW PLUG is not
        // searched, since its file is not among the two.
        QCOMPARE(window.list()->rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            QVERIFY(window.list()->item(row, 2)->text().startsWith("SPARK PLUG"));
        QVERIFY(window.status()->text().startsWith("3 parts from 2 price files"));
        window.entry()->clear();
        QTest::keyClicks(window.entry(), "zzz");
        // The status is checked first because the empty list is only certain once it reads "No
        // part found".
        QTRY_COMPARE(window.status()->text(), QString("No part found"));
        QCOMPARE(window.list()->rowCount(), 0);
    }

    // A match list longer than 200 parts shows 200 first. The rest arrive when the clerk reaches
    // the end of the list.
    void twoHundredRowsAndMoreAtTheEndOfTheList() {
        const std::string path = m_dir.file("NUTS.TPS");
        {
            core::TableContext context;
            core::PriceFile file(context, path);
            // All 260 adds run between one begin and one commit on the table's file.
            QVERIFY(file.CAT.table().file().begin().ok());
            for (int i = 0; i < 260; ++i) {
                file.CAT.record = core::CatRecord{};
                // The codes run from NUT1000 to NUT1259, all sharing the description "HEX NUT".
                file.CAT.record.CODE = "NUT" + std::to_string(1000 + i);
                file.CAT.record.DESC = "HEX NUT";
                QVERIFY(file.CAT.add().ok());
            }
            QVERIFY(file.CAT.table().file().commit().ok());
        }
        finderui::FindPart window({path}, nullptr);
        window.resize(900, 400);
        window.show();
        QTest::keyClicks(window.entry(), "hex");
        // Only the first 200 of the 260 matches are listed, and the status asks the clerk to
        // scroll.
        QTRY_COMPARE(window.list()->rowCount(), 200);
        QTRY_VERIFY(!window.searching());
        QVERIFY(window.status()->text().contains("scroll down for more"));
        window.list()->setFocus();
        // End reaches the last of the 200 rows and pulls in the remaining 60. The current row
        // stays where End left it rather than following the newly added rows.
        QTest::keyClick(window.list(), Qt::Key_End);
        QTRY_COMPARE(window.list()->rowCount(), 260);
        QTRY_VERIFY(!window.searching());
        QCOMPARE(window.list()->currentRow(), 199); // the row the clerk had reached
    }
};

} // namespace

// QTEST_MAIN makes the QApplication and runs the private slots in declaration order. The moc
// include supplies the meta-object code for the class declared in this file.
QTEST_MAIN(FindPartTest)
#include "find_part_test.moc"
