// The catalogue windows driven as a user drives them: real mouse presses, releases,
// double and right clicks through the window system, and typed keys, on a price
// file with lower-case and accented codes.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "frame/startup.h"
#include "pricefile/control_table.h"
#include "pricefile/option_flags.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#endif
#include "catalogue/ui/catalogue_page_model.h"
#include "catalogue/ui/main_display_screen.h"
#include "catalogue/ui/parts_details_window.h"
#include "catalogue/ui/select_cat_file.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <functional>

namespace {

// Twelve codes in this order. DEL1 sits at row 6 and AB4 at row 3, which the click tests rely on.
// "H1 2" has a space, and SUPER1 is superseded by AC5.
const char* const kCodes[] = {"A1",
                              "AA2",
                              "AB3",
                              "AB4",
                              "AC5",
                              "B6",
                              "DEL1",
                              "ab-lower",
                              "\xC3\xA9mile-1",
                              "\xC3\xA9mile-2",
                              "H1 2",
                              "SUPER1"};

// A mouse action on the list row `row`, sent to the top-level window so that Qt
// makes of it what it makes of a real click (a right press opens the context menu,
// two presses in time make a double click).
enum class Mouse { Click, DoubleClick };
void onRow(QTableView* list, int row, Mouse action, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = {}) {
    // The click point is 5 pixels into column 1, at the vertical middle of the row. It is mapped
    // from viewport coordinates to the top-level window, because the events go to the QWindow.
    const QPoint inViewport(list->columnViewportPosition(1) + 5,
                            list->rowViewportPosition(row) + list->rowHeight(row) / 2);
    QWindow* window = list->window()->windowHandle();
    const QPoint at = list->viewport()->mapTo(list->window(), inViewport);
    if (action == Mouse::DoubleClick)
        QTest::mouseDClick(window, button, modifiers, at);
    else
        QTest::mouseClick(window, button, modifiers, at);
}

std::string codeOf(coreui::MainDisplayScreen* window) {
    const core::CatalogueRow* row = window->browser().current();
    return row ? row->part.CODE : std::string();
}

// Runs `act` on the next modal dialog or popup that opens.
void whenOpened(std::function<void(QWidget*)> act) {
    // The zero-delay timer fires only once the event loop runs again, which is inside the modal
    // exec or popup started by the next action. So whenOpened must be called before that action. A
    // popup is looked for first, because a context menu is a popup rather than a modal widget.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* shown = QApplication::activePopupWidget();
        if (!shown) shown = QApplication::activeModalWidget();
        QVERIFY(shown);
        act(shown);
    });
}

class CatalogueEventsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    QString m_path;

    // Returns null when the catalogue cannot be opened or when the frame's catalogue is not a
    // MainDisplayScreen. The short wait lets the list be laid out so the page size matches the
    // visible rows.
    coreui::MainDisplayScreen* open(coreui::MainAppFrame& frame, const QString& path) {
        frame.resize(1100, 800);
        frame.show();
        if (!coreui::openCatalogue(&frame, path, false)) return nullptr;
        auto* window = dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
        if (window) QTest::qWait(20); // laid out, page sized to the list
        return window;
    }

    void setOption(int position, char value) {
        core::TableContext context;
        core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                               core::ctlLayout());
        // setKey(-1) followed by next() reads the first control record, which is then changed at
        // `position` and written back. A failed QVERIFY returns from this helper before the write.
        ctl.setKey(-1);
        QVERIFY(ctl.next().ok());
        core::setFlagAt(ctl.record.OPTIONS, position, value);
        QVERIFY(ctl.put().ok());
    }

private slots:
    // All test slots share this start-up and SHOP.TPS, and Qt runs them in declaration order.
    // Changes made by earlier slots, such as the deletion of DEL1 and the insertion of NEW-9, are
    // seen by later ones.
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        coreui::registerCatalogueProcedures();
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        for (const char* code : kCodes) {
            file.CAT.record = testsupport::listedPart(code);
            // Only "H1 2" gets a SPARE value, its own code. Only SUPER1 gets a superseding part.
            file.CAT.record.SPARE = std::string(code) == "H1 2" ? "H1 2" : "";
            file.CAT.record.SUPER = std::string(code) == "SUPER1" ? "AC5" : "";
            QVERIFY(file.CAT.add().ok());
        }
    }

    void rightClickActsOnTheClickedRowAndDoubleClickChangesIt() {
        runtime::ScriptedPresenter presenter; // confirms the delete with OK
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        QCOMPARE(codeOf(window), std::string("A1"));
        // Right click on DEL1 (row 6): the popup's Delete deletes DEL1, not A1.
        whenOpened([](QWidget* popup) {
            QVERIFY(qobject_cast<QMenu*>(popup));
            // The D key picks Delete from the context menu, which must act on the right-clicked
            // row, DEL1, rather than on the highlighted A1.
            QTest::keyClick(popup, Qt::Key_D);
        });
        onRow(window->list(), 6, Mouse::Click, Qt::RightButton);
        QTRY_VERIFY(!presenter.shown().empty());
        QCOMPARE(QString::fromStdString(presenter.shown().back().title), QString("Confirm Delete"));
        QVERIFY(QString::fromStdString(presenter.shown().back().text).contains("Part DEL1"));
        // A separate browser with a 30-row page rereads the file, proving DEL1 is gone from the
        // store and not only from the window.
        core::CatalogueBrowser check(m_path.toStdString(), 30);
        check.first();
        QCOMPARE(check.rows().size(), std::size(kCodes) - 1);
        for (const auto& row : check.rows())
            QVERIFY(row.part.CODE != "DEL1");
        QCOMPARE(window->browser().rows().size(), std::size(kCodes) - 1);
        QTest::qWait(50);
        QVERIFY(window->window()->grab().save(
            testsupport::screenshot(m_dir, "right-click-delete.png")));
        // A double click on AB4 opens it in the part form in change mode.
        QString formCode;
        whenOpened([&](QWidget* form) {
            formCode = form->findChild<QLineEdit*>("code")->text();
            static_cast<QDialog*>(form)->reject();
        });
        // The form is rejected at once; only its code field and the new highlight are checked.
        onRow(window->list(), 3, Mouse::DoubleClick);
        QTRY_COMPARE(formCode, QString("AB4"));
        QCOMPARE(codeOf(window), std::string("AB4"));
    }

    void ctrlAndShiftClicksTagAndShowModesFollowAtOnce() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        // A Ctrl click tags AA2 and moves the highlight to the next row. A Shift click at row 4
        // then tags up to AC5, making four tags, and a Shift click at row 0 adds A1 for five.
        onRow(window->list(), 1, Mouse::Click, Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(window->browser().isTagged("AA2"));
        QCOMPARE(codeOf(window), std::string("AB3")); // the highlight moved one row down
        onRow(window->list(), 4, Mouse::Click, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(window->browser().taggedCount(), std::size_t(4)); // AA2 .. AC5
        onRow(window->list(), 0, Mouse::Click, Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(window->browser().taggedCount(), std::size_t(5)); // back up to A1
        QTest::mouseClick(window->button("untagAll"), Qt::LeftButton);
        // From showing all, two presses reach the untagged view, as the button text confirms.
        QTest::mouseClick(window->button("showMode"), Qt::LeftButton);
        QTest::mouseClick(window->button("showMode"), Qt::LeftButton);
        QCOMPARE(window->button("showMode")->text(), QString("shoWing Un Tagged"));
        QCOMPARE(window->model()->rowCount(), int(window->browser().rows().size()));
        QVERIFY(window->model()->rowCount() > 0);
        // After tagAll the untagged view has no rows, and the tag count equals every record in the
        // catalogue.
        QTest::mouseClick(window->button("tagAll"), Qt::LeftButton);
        QCOMPARE(window->model()->rowCount(), 0); // every part is tagged now
        QCOMPARE(window->browser().taggedCount(), window->browser().priceFile().CAT.records());
        QTest::qWait(50); // laid out as the user sees it
        QVERIFY(
            window->window()->grab().save(testsupport::screenshot(m_dir, "tag-all-untagged.png")));
        QTest::mouseClick(window->button("showMode"), Qt::LeftButton); // showing all
        QTest::mouseClick(window->button("showMode"), Qt::LeftButton); // showing tagged
        const int tagged = window->model()->rowCount();
        QVERIFY(tagged > 2);
        // In the tagged view, the tag button toggles the first shown part, so one row leaves the
        // view.
        QTest::mouseClick(window->button("tag"), Qt::LeftButton); // untags the first shown
        QCOMPARE(window->model()->rowCount(), tagged - 1);
        QTest::mouseClick(window->button("untagAll"), Qt::LeftButton);
        QCOMPARE(window->model()->rowCount(), 0);
    }

    void typingFindsCodesWhateverTheirCaseCountsCharactersAndStartsAfresh() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        auto* typed = window->findChild<QLabel*>("typed");
        window->list()->setFocus();
        // Typed keys are matched without regard to case, so "AB-" reaches ab-lower. The label
        // echoes the text as typed.
        QTest::keyClicks(window->list(), "AB-");
        QCOMPARE(codeOf(window), std::string("ab-lower"));
        QCOMPARE(typed->text(), QString("Locating: AB-"));
        onRow(window->list(), 0, Mouse::Click); // a click starts afresh
        QVERIFY(typed->text().isEmpty());
        QTest::keyClicks(window->list(), "ac");
        QCOMPARE(codeOf(window), std::string("AC5"));
        // An Alt key combination is not added to the search text. Any menu it opened is closed so
        // it cannot catch the following clicks.
        QTest::keyClick(window->list(), Qt::Key_F, Qt::AltModifier); // a menu key, not text
        QCOMPARE(typed->text(), QString("Locating: ac"));
        if (QWidget* menu = QApplication::activePopupWidget())
            QTest::keyClick(menu, Qt::Key_Escape);
        onRow(window->list(), 0, Mouse::Click);
        QTest::keyClicks(window->list(), QString::fromUtf8("\xC3\x89mile-"));
        QCOMPARE(codeOf(window), std::string("\xC3\xA9mile-1"));
        // Five backspaces remove the five ASCII characters after the accented letter. The sixth
        // removes that letter's two bytes together.
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QTest::keyClick(window->list(), Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(window->browser().searchText()),
                 QString::fromUtf8("\xC3\x89"));
        QTest::keyClick(window->list(), Qt::Key_Backspace); // the whole accented letter
        QVERIFY(window->browser().searchText().empty());
        // The code width counts characters: twenty accented letters fit.
        for (int i = 0; i < 25; ++i)
            window->browser().type("\xC3\xA9");
        QCOMPARE(window->browser().searchText().size(), std::size_t(40));
        // After a pause the next letter starts a new search.
        window->browser().restartSearch();
        QTest::keyClicks(window->list(), "B");
        // The 1.7-second pause is longer than the search restart delay, so "S" starts a new
        // search. It finds SUPER1, the first code beginning with S.
        QTest::qWait(1700);
        QTest::keyClicks(window->list(), "S");
        QCOMPARE(QString::fromStdString(window->browser().searchText()), QString("S"));
        QCOMPARE(codeOf(window), std::string("SUPER1"));
    }

    void scrollThumbFollowsTheKeyAndADragJumps() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        auto* scroll = window->findChild<QScrollBar*>("scroll");
        QCOMPARE(scroll->value(), scroll->minimum());
        window->list()->setFocus();
        QTest::keyClick(window->list(), Qt::Key_End);
        QCOMPARE(scroll->value(), scroll->maximum());
        QTest::keyClick(window->list(), Qt::Key_Home);
        QCOMPARE(scroll->value(), scroll->minimum());
        // Once the key is sampled (its worker thread is gone), a drag to the middle shows a
        // part from the middle.
        QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QThread*>() == nullptr, 20000);
        scroll->setSliderDown(true);
        scroll->setSliderPosition(scroll->maximum() / 2);
        scroll->setSliderDown(false);
        const std::string middle = codeOf(window);
        QVERIFY(middle != "A1");
        QVERIFY(middle != "SUPER1");
        QVERIFY(scroll->value() > scroll->minimum() && scroll->value() < scroll->maximum());
    }

    void supersessionButtonsAndDetailGroupFollowThePartAndOption48() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        QVERIFY(!window->button("forward")->isEnabled());
        QVERIFY(!window->button("back")->isEnabled());
        QVERIFY(window->findChild<QLineEdit*>("search")->isEnabled());
        auto* rates = window->findChild<QGroupBox*>("rates");
        // A new control record has every option set, which hides the rates group. Setting option
        // 48 to N shows it after a refresh, and it is restored to Y for the later tests.
        QVERIFY(rates->isHidden()); // a new control record has every option set
        setOption(48, 'N');
        window->refreshList();
        QVERIFY(!rates->isHidden());
        setOption(48, 'Y');

        coreui::PartsDetailsWindow details(m_path);
        details.show();
        QVERIFY(details.showCode("H1 2"));
        QVERIFY(!details.findChild<QPushButton*>("forward")->isEnabled());
        QVERIFY(!details.findChild<QPushButton*>("back")->isEnabled());
        // "H1 2" has no superseding part, so both buttons are off, and its fields text ends with
        // an empty weight.
        QVERIFY(details.findChild<QLabel*>("fields")->text().endsWith("WEIGHT: "));
        QVERIFY(details.showCode("SUPER1"));
        QVERIFY(details.findChild<QPushButton*>("forward")->isEnabled());
        QVERIFY(details.findChild<QLabel*>("costs")->text().contains("MARK UP  0.000"));
    }

    void sortTabsBringTheColumnOfTheirOrderIntoView() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        QTableView* list = window->list();
        auto* tabs = window->findChild<QTabBar*>("orders");
        const auto inView = [list](int column) {
            const int left = list->columnViewportPosition(column);
            return left >= 0 && left + list->columnWidth(column) <= list->viewport()->width();
        };
        // The Spare column starts out of view. Each tab's index equals the order number it
        // selects, and choosing it must scroll its column into view.
        QVERIFY(!inView(coreui::CataloguePageModel::Spare));
        const std::pair<int, int> tabColumns[] = {{2, coreui::CataloguePageModel::ClassCode},
                                                  {3, coreui::CataloguePageModel::Spare},
                                                  {0, coreui::CataloguePageModel::Code}};
        for (const auto& [tab, column] : tabColumns) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            QCOMPARE(static_cast<int>(window->browser().order()), tab);
            QVERIFY2(inView(column), qPrintable(tabs->tabText(tab)));
        }
        // Back at Code the list shows its first columns again, the tag mark with them.
        QCOMPARE(list->horizontalScrollBar()->value(), list->horizontalScrollBar()->minimum());
    }

    void emptyPriceFileDisablesTheSearch() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, QString::fromStdString(m_dir.file("EMPTY.TPS")));
        QVERIFY(window);
        window->list()->setFocus();
        // On an empty price file, typing does not enable the search field.
        QTest::keyClicks(window->list(), "X");
        QVERIFY(!window->findChild<QLineEdit*>("search")->isEnabled());
    }

    void failedWritesAndReadsAreReported() {
        const std::string path = m_dir.file("BROKEN.TPS");
        {
            core::TableContext context;
            core::PriceFile file(context, path);
            for (const char* code : {"X1", "X2", "X3"}) {
                file.CAT.record = core::CatRecord{};
                file.CAT.record.CODE = code;
                QVERIFY(file.CAT.add().ok());
            }
        }
        runtime::ScriptedPresenter presenter;
        coreui::MainAppFrame frame;
        auto* window = open(frame, QString::fromStdString(path));
        QVERIFY(window);
        // The settings cannot be written: the store's message, the display as it was.
        const std::string refuse = "sqlite3 " + path +
                                   " \"CREATE TRIGGER refuse BEFORE UPDATE ON SET_FILE BEGIN "
                                   "SELECT RAISE(ABORT, 'disk full'); END;\"";
        QCOMPARE(std::system(refuse.c_str()), 0);
        QTest::mouseClick(window->button("taxToggle"), Qt::LeftButton);
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        QVERIFY(QString::fromStdString(presenter.shown()[0].text).contains("disk full"));
        QCOMPARE(window->button("taxToggle")->text(), QString("Show Tax Ex"));
        // The catalogue goes away under the window: the wheel meets message 35 and closes.
        const std::string drop = "sqlite3 " + path + " \"DROP TABLE CAT_FILE;\"";
        QCOMPARE(std::system(drop.c_str()), 0);
        // Four wheel steps down scroll past the rows already loaded, forcing a read from the
        // dropped table. The error shown then closes the catalogue window.
        for (int turn = 0; turn < 4; ++turn) { // past the last row loaded
            QWheelEvent wheel(QPointF(10, 10),
                              window->list()->viewport()->mapToGlobal(QPointF(10, 10)), {},
                              QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(window->list()->viewport(), &wheel);
        }
        QTRY_VERIFY(presenter.shown().size() >= 2);
        QCOMPARE(QString::fromStdString(presenter.shown().back().title),
                 QString("Record Retrieval Error"));
        QTRY_VERIFY(frame.catalogue() == nullptr);
    }

    void aViewThatCannotBePositionedSaysSo() {
        const std::string path = m_dir.file("GONE.TPS");
        {
            core::TableContext context;
            core::PriceFile file(context, path);
            file.CAT.record.CODE = "G1";
            QVERIFY(file.CAT.add().ok());
        }
        runtime::ScriptedPresenter presenter;
        coreui::MainAppFrame frame;
        auto* window = open(frame, QString::fromStdString(path));
        QVERIFY(window);
        const std::string drop = "sqlite3 " + path + " \"DROP TABLE CAT_FILE;\"";
        QCOMPARE(std::system(drop.c_str()), 0);
        auto* tabs = window->findChild<QTabBar*>("orders");
        // Changing order needs a view that the dropped table cannot give. So the first message is
        // the view error and the second is the read error.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTRY_VERIFY(presenter.shown().size() >= 2);
        QCOMPARE(QString::fromStdString(presenter.shown()[0].title), QString("View Open Error"));
        QCOMPARE(QString::fromStdString(presenter.shown()[1].title),
                 QString("Record Retrieval Error"));
    }

    void partSearchWindowInsertsAndBlankCodesAreRefused() {
        runtime::ScriptedPresenter presenter;
        coreui::SelectCAT_File search(m_path);
        search.show();
        whenOpened([&](QWidget* form) {
            QCOMPARE(form->objectName(), QString("UpdateCAT_FILE"));
            // The last button is the default, and a button labelled OK, with or without its
            // mnemonic, is taken in its place.
            auto* ok = form->findChildren<QPushButton*>().last();
            for (auto* button : form->findChildren<QPushButton*>())
                if (button->text() == "&OK" || button->text() == "OK") ok = button;
            // With no code typed, the click is refused with a REQUIRED FIELD message and the form
            // stays open. After NEW-9 is entered, the part is saved and becomes the search
            // window's current part.
            ok->click(); // no code typed: refused, the form stays
            QVERIFY(form->isVisible());
            form->findChild<QLineEdit*>("code")->setText("NEW-9");
            ok->click();
        });
        QTest::mouseClick(search.findChild<QPushButton*>("insert"), Qt::LeftButton);
        QTRY_VERIFY(!presenter.shown().empty());
        QCOMPARE(QString::fromStdString(presenter.shown()[0].title), QString("REQUIRED FIELD"));
        QTRY_COMPARE(QString::fromStdString(search.browser().current()->part.CODE),
                     QString("NEW-9"));
    }

    void partSearchWindowShowsTheCalculatedPricesOfTheCatalogue() {
        coreui::MainAppFrame frame;
        auto* window = open(frame, m_path);
        QVERIFY(window);
        coreui::SelectCAT_File search(m_path);
        search.show();
        auto* list = search.findChild<QTableWidget*>();
        QCOMPARE(list->item(0, 0)->text(), QString("A1"));
        // A1 has no SELL of its own, so the search window must show the same calculated sell and
        // cost as the catalogue page model: 100.00 for the first sell.
        QCOMPARE(window->browser().current()->part.SELL, 0.0);
        const auto shown = [window](int column) {
            return window->model()->index(0, column).data().toString();
        };
        QCOMPARE(list->item(0, 2)->text(), shown(coreui::CataloguePageModel::Sell1));
        QCOMPARE(list->item(0, 2)->text(), QString("100.00"));
        QCOMPARE(list->item(0, 4)->text(), shown(coreui::CataloguePageModel::Cost));
    }

    void unsavedNotesAreAskedForAndEditWorksInThem() {
        runtime::ScriptedPresenter presenter;
        coreui::MainAppFrame frame;
        frame.show();
        auto* details = new coreui::PartsDetailsWindow(m_path);
        frame.addChild(details)->show();
        QVERIFY(details->showCode("B6"));
        // The frame's copy, cut and paste actions work on the focused widget, so focus must be on
        // the notes before they are triggered.
        QApplication::setActiveWindow(&frame);
        details->notes()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), details->notes());
        details->notes()->setPlainText("fits");
        details->notes()->selectAll();
        frame.action("copy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("fits"));
        frame.action("cut")->trigger();
        QVERIFY(details->notes()->toPlainText().isEmpty());
        frame.action("paste")->trigger();
        QCOMPARE(details->notes()->toPlainText(), QString("fits"));
        // Cancel on the unsaved-notes question keeps the window open and reports Update Cancelled.
        // Yes saves the notes, which a fresh browser then reads back for B6.
        presenter.answerNext(runtime::Cancel);
        QVERIFY(!details->close());
        QCOMPARE(QString::fromStdString(presenter.shown().back().title),
                 QString("Update Cancelled"));
        presenter.answerNext(runtime::Yes);
        QVERIFY(details->close());
        core::CatalogueBrowser again(m_path.toStdString(), 5);
        again.type("B6");
        QCOMPARE(QString::fromStdString(again.current()->part.NOTES), QString("fits"));
    }
};

} // namespace

// Builds the QApplication and runs each private slot as a test. The included moc file supplies the
// Q_OBJECT code for the class defined in this file.
QTEST_MAIN(CatalogueEventsTest)
#include "catalogue_events_test.moc"
