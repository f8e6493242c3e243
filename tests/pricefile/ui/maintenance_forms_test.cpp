// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "documents/document_types.h"
#include "frame/startup.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#endif
#include "catalogue/ui/main_display_screen.h"
#include "catalogue/ui/part_form.h"
#include "documents/ui/business_details_form.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "pricefile/option_flags.h"
#include "pricefile/ui/code_table_procedures.h"
#include "pricefile/ui/markup_form.h"
#include "pricefile/ui/settings_form.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using testsupport::onModalNamed;
using testsupport::onNextModal;

// Sets the text directly, with no focus change or key events; if the entry is missing, QVERIFY2
// fails the test and returns from this helper.
void setEntry(QDialog* form, const char* name, const QString& text) {
    auto* entry = form->findChild<QLineEdit*>(name);
    QVERIFY2(entry, name);
    entry->setText(text);
}

QString entryText(QDialog* form, const char* name) {
    return form->findChild<QLineEdit*>(name)->text();
}

// The user's keys: the entry gets the focus and the text is typed over what it held.
void typeInto(QDialog* form, const char* name, const QString& text) {
    auto* entry = form->findChild<QLineEdit*>(name);
    QVERIFY2(entry, name);
    // setFocus only gives keyboard focus inside the active window, so the form is made active
    // first.
    QApplication::setActiveWindow(form);
    entry->setFocus();
    entry->selectAll();
    // Delete removes the selected text, so the key clicks replace the old value instead of adding
    // to it.
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

void clickOk(QDialog* form) {
    testsupport::clickOk(form);
}

// Qt Test runs the private slots in the order they are declared, and all of them share the
// temporary directory and the SHOP.TPS price file made in initTestCase. Later tests therefore see
// what earlier ones stored, such as B2's sell price, the "RRP" list caption and the matrix and
// discount tables.
class MaintenanceFormsTest : public QObject {
    Q_OBJECT
private:
    // Holds the startup state and the shared price file for the whole run.
    testsupport::TempDir m_dir;
    QString m_path;

    // Finds a part's record position by typing its code into a new five-row catalogue browser, the
    // way a user locates a part.
    store::Position positionOf(const char* code) {
        core::CatalogueBrowser browser(m_path.toStdString(), 5);
        browser.type(code);
        return browser.current()->position;
    }
    // Reads the stored record through its own context, so it shows what the forms wrote, not what
    // an open form holds.
    core::CatRecord partAt(store::Position position) {
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        file.CAT.reget(position);
        return file.CAT.record;
    }
    // Reads the single settings record afresh through a new context.
    core::SetRecord settings() {
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        return file.SET.record;
    }

private slots:
    // Startup runs on the temporary directory with document types ensured, and the procedure
    // registrations let menus and browses open forms by name; only after that is the price file
    // filled.
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {documents::ensureDocumentTypes}});
        coreui::registerCatalogueProcedures();
        coreui::registerCodeTableProcedures();
        documentsui::registerBusinessDetailsProcedure();
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        for (const char* code : {"A1", "B2", "C3"}) {
            file.CAT.record = testsupport::listedPart(code);
            // A cost of 60 lies inside the 50 to 99.99 band that
            // whatIfTellsOfThePartsTheMatrixDecides adds, so every part falls in that band there.
            file.CAT.record.COST = 60;
            QVERIFY(file.CAT.add().ok());
        }
        // addUsualRates provides the "*" markup of 30 % that the first test expects.
        QVERIFY(testsupport::addUsualRates(file));
    }

    // The catalogue window stays open while the sell rates browse changes the "*" markup rate, and
    // the list must show the new price without reopening.
    void changingAMarkupRateShowsTheNewSellsInTheListAtOnce() {
        coreui::MainAppFrame frame;
        frame.show();
        QVERIFY(coreui::openCatalogue(&frame, m_path, false));
        auto* window = dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
        QVERIFY(window);
        window->browser().type("B2");
        QCOMPARE(window->browser().current()->prices.SELL_INC[0], 143.0); // 100 + 30 % + 10 % tax
        // The handler is queued before the action is triggered, because the browse is modal and
        // trigger() returns only once it closes.
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->objectName(), QString("BrowseMKU_FILE"));
            auto* list = browse->findChild<QTableWidget*>("list");
            QCOMPARE(list->item(0, 0)->text(), QString("*"));
            QCOMPARE(list->item(0, 1)->text(), QString("30.00"));
            // Queued for the change form that the "change" button opens inside the browse.
            onNextModal([](QDialog* form) {
                QCOMPARE(entryText(form, "rate"), QString("30.000"));
                setEntry(form, "rate", "50");
                clickOk(form);
            });
            browse->findChild<QPushButton*>("change")->click();
            QCOMPARE(list->item(0, 1)->text(), QString("50.00"));
            browse->accept();
        });
        frame.action("sellRates")->trigger();
        QCOMPARE(QString::fromStdString(window->browser().current()->part.CODE), QString("B2"));
        // With the rate at 50 the sell price is 100 + 50 % = 150, plus 10 % tax = 165.
        QCOMPARE(window->browser().current()->prices.SELL_INC[0], 165.0);
    }

    // Two forms are open on the same part B2. The second is opened from inside the first and saved
    // first, so the first's save meets a record already changed.
    void twoFormsOnOnePartTheSecondSaveShowsTheStoredRecordAndDittoRecalls() {
        const store::Position position = positionOf("B2");
        runtime::ScriptedPresenter presenter;
        QString shownAfterConflict, recalled;
        onNextModal([&](QDialog* first) {
            setEntry(first, "desc", "FIRST STATION");
            onNextModal([](QDialog* second) {
                setEntry(second, "desc", "SECOND STATION");
                clickOk(second);
            });
            // The second form's handler is already queued, so this nested call opens, fills and
            // saves it before returning.
            QVERIFY(coreui::runPartForm(m_path, core::FormRequest::Change, position, first));
            clickOk(first);
            // After the conflict (message 38) the first form stays open and shows the stored
            // record in place of its own entry.
            QVERIFY(first->isVisible());
            shownAfterConflict = entryText(first, "desc");
            // Ditto brings back what this form had typed before the conflict replaced it.
            first->findChild<QAction*>("ditto")->trigger();
            recalled = entryText(first, "desc");
            presenter.answerNext(runtime::No); // "Do you want to save the changes?"
            first->reject();
        });
        // The outer form was closed without saving, so runPartForm returns false.
        QVERIFY(!coreui::runPartForm(m_path, core::FormRequest::Change, position, nullptr));
        QCOMPARE(presenter.shown().size(), std::size_t(2));
        QCOMPARE(presenter.shown()[0].text, core::standardMessageText(38).text);
        QCOMPARE(presenter.shown()[1].text, core::standardMessageText(33).text);
        QCOMPARE(shownAfterConflict, QString("SECOND STATION"));
        QCOMPARE(recalled, QString("FIRST STATION"));
        QCOMPARE(QString::fromStdString(partAt(position).DESC), QString("SECOND STATION"));
    }

    // Closing an insert form with typed entries asks first (message 23); No keeps it open and Yes
    // closes it, and nothing is added either way.
    void cancellingTypedEntriesAsksFirstAndWritesNothing() {
        runtime::ScriptedPresenter presenter;
        bool stayedOpen = false;
        onNextModal([&](QDialog* form) {
            QTest::keyClicks(form->findChild<QLineEdit*>("code"), "NEW9");
            presenter.answerNext(runtime::No);
            form->reject();
            stayedOpen = form->isVisible();
            presenter.answerNext(runtime::Yes);
            form->reject();
        });
        QVERIFY(!coreui::runPartForm(m_path, core::FormRequest::Insert, 0, nullptr));
        QVERIFY(stayedOpen);
        QCOMPARE(presenter.shown().size(), std::size_t(2));
        QCOMPARE(presenter.shown()[0].text, core::standardMessageText(23).text);
        core::CatalogueBrowser browser(m_path.toStdString(), 5);
        browser.type("NEW9");
        // NEW9 was never stored, so the browser's locator lands on some other part.
        QVERIFY(browser.current()->part.CODE != "NEW9");
    }

    // Moving with next or previous saves the change first; at each end the form stays on its
    // record and shows a file error.
    void previousAndNextSaveAndStopAtEitherEnd() {
        runtime::ScriptedPresenter presenter;
        onNextModal([&](QDialog* form) {
            setEntry(form, "price1", "12.50");
            form->findChild<QPushButton*>("next")->click();
            // next saved B2's new price and moved on to C3, the last part.
            QCOMPARE(entryText(form, "code"), QString("C3"));
            form->findChild<QPushButton*>("next")->click();
            QCOMPARE(entryText(form, "code"), QString("C3"));
            form->findChild<QPushButton*>("previous")->click();
            form->findChild<QPushButton*>("previous")->click();
            QCOMPARE(entryText(form, "code"), QString("A1"));
            // A third previous, at A1, raises the second message; the text is spelled as the form
            // shows it.
            form->findChild<QPushButton*>("previous")->click();
            form->reject();
        });
        coreui::runPartForm(m_path, core::FormRequest::Change, positionOf("B2"), nullptr);
        // The price entered on B2 was saved by the first move.
        QCOMPARE(partAt(positionOf("B2")).SELL, 12.5);
        QCOMPARE(presenter.shown().size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].title), QString("FILE ERROR"));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text), QString("Reached End of File"));
        QCOMPARE(QString::fromStdString(presenter.shown()[1].text), QString("Begining of File"));
    }

    void markupFormComparesWithTheSettingsAsTheFormOpenedAndAnInsertLeavesTheFlag() {
        runtime::ScriptedPresenter presenter;
        core::TableContext context;
        // The markup form is handed this file, so it compares against these settings and not
        // against the rename made below.
        core::PriceFile file(context, m_path.toStdString()); // settings read now, as a browse does
        { // another station renames a column before the form opens
            core::TableContext other;
            core::PriceFile station(other, m_path.toStdString());
            station.SET.record.VF6 = "Trade";
            QVERIFY(station.SET.put().ok());
        }
        // Positions MKU on its first record by code, so the Change form has a record to open.
        file.MKU.setKey(file.MKU.key("K_CODE"));
        QVERIFY(file.MKU.next().ok());
        onNextModal([](QDialog* form) {
            // On a Change, recalculate sets option flag 10 in the settings.
            form->findChild<QCheckBox*>("recalculate")->click();
            clickOk(form);
        });
        QVERIFY(coreui::runMarkupForm(context, file, core::FormRequest::Change, nullptr));
        QVERIFY(presenter.shown().empty()); // no false "changed by another station"
        QCOMPARE(core::flagAt(settings().DBSETTINGS, 10), 1);
        // The settings write keeps the other station's VF6, so the form did not write back its
        // stale copy.
        QCOMPARE(QString::fromStdString(settings().VF6), QString("Trade"));
        onNextModal([](QDialog* form) {
            setEntry(form, "code", "NEW");
            form->findChild<QCheckBox*>("recalculate")->click();
            clickOk(form);
        });
        QVERIFY(coreui::runMarkupForm(context, file, core::FormRequest::Insert, nullptr));
        QCOMPARE(core::flagAt(settings().DBSETTINGS, 10), 1); // an insert does not write it
    }

    void settingsFormStoresRoundFactorFlagsAndNamesThatTheMarkupFormShows() {
        onNextModal([](QDialog* form) {
            // The combo item text ends with a space, so it must be set exactly as listed.
            form->findChild<QComboBox*>("roundFactor")->setCurrentText("10 Cents ");
            form->findChild<QCheckBox*>("hide3")->setChecked(true);
            setEntry(form, "name7", "RRP");
            clickOk(form);
        });
        QVERIFY(coreui::runSettingsForm(m_path, nullptr));
        core::SetRecord stored = settings();
        QCOMPARE(stored.ROUNDFACTOR, 10);
        // Hiding column 3 sets the third flag, giving "0010" in the first four places.
        QCOMPARE(QString::fromStdString(stored.DBSETTINGS).left(4), QString("0010"));
        // The name7 entry is stored in VF9.
        QCOMPARE(QString::fromStdString(stored.VF9), QString("RRP"));
        QString prompt, fromEntry;
        onNextModal([&](QDialog* form) {
            // The markup form reads the new settings, so VF9's "RRP" appears in its prompt and in
            // the second sell's "from" choices.
            prompt = form->findChild<QLabel*>("sellOnePrompt")->text();
            fromEntry = form->findChild<QComboBox*>("sell2From")->itemText(1);
            form->reject();
        });
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        coreui::runMarkupForm(context, file, core::FormRequest::Insert, nullptr);
        QCOMPARE(prompt, QString("RRP (+/-) Markup Rate"));
        QCOMPARE(fromEntry, QString("RRP Less"));
        onNextModal([](QDialog* form) {
            form->findChild<QComboBox*>("roundFactor")->setCurrentText("None ");
            clickOk(form);
        });
        QVERIFY(coreui::runSettingsForm(m_path, nullptr));
        // The "None " choice stores a round factor of 0.
        QCOMPARE(settings().ROUNDFACTOR, 0);
    }

    // What If prices parts with the rate typed into the form, reports how many would change, and
    // writes nothing; refused input never reaches the pricing.
    void whatIfShowsWhatTheEnteredRateDoesAndSavesNothing() {
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        file.MKU.record.CODE = "*";
        QVERIFY(file.MKU.get(file.MKU.key("K_CODE")).ok());
        const double stored = file.MKU.record.RATE;
        QString changed;
        int movers = 0;
        onNextModal([&](QDialog* form) {
            // stored + 20 is a different rate, so every part's price moves and 3 of 3 are
            // expected.
            setEntry(form, "rate", QString::number(stored + 20));
            onModalNamed("WhatIf", [&](QDialog* window) {
                changed = window->findChild<QLabel*>("changed")->text();
                movers = window->findChild<QTableWidget*>("movers")->rowCount();
                window->reject();
            });
            QTest::mouseClick(form->findChild<QPushButton*>("whatIf"), Qt::LeftButton);
            // Closing with Rejected leaves the stored rate as it was, which is checked below.
            form->done(QDialog::Rejected);
        });
        coreui::runMarkupForm(context, file, core::FormRequest::Change, nullptr);
        QCOMPARE(changed, QString("3 of 3 parts would change price"));
        QCOMPARE(movers, 3);
        file.MKU.record.CODE = "*";
        QVERIFY(file.MKU.get(file.MKU.key("K_CODE")).ok());
        QCOMPARE(file.MKU.record.RATE, stored);

        // An entry the form refuses prices nothing.
        onNextModal([&](QDialog* form) {
            setEntry(form, "rate", "abc");
            QTest::mouseClick(form->findChild<QPushButton*>("whatIf"), Qt::LeftButton);
            // The WhatIf window is a child of the form, so its absence shows nothing was priced.
            QVERIFY(!form->findChild<QDialog*>("WhatIf"));
            form->done(QDialog::Rejected);
        });
        coreui::runMarkupForm(context, file, core::FormRequest::Change, nullptr);

        // A markup that makes prices negative is refused before anything is priced.
        runtime::ScriptedPresenter presenter;
        onNextModal([&](QDialog* form) {
            // -150 % would make prices negative; the limit is -100 %.
            setEntry(form, "rate", "-150");
            QTest::mouseClick(form->findChild<QPushButton*>("whatIf"), Qt::LeftButton);
            QVERIFY(!form->findChild<QDialog*>("WhatIf"));
            form->done(QDialog::Rejected);
        });
        coreui::runMarkupForm(context, file, core::FormRequest::Change, nullptr);
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].title), QString("What If"));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text),
                 QString("markup code *: a markup of -150 % makes prices negative; a markup must "
                         "be -100 % or more."));
    }

    // With every part's cost in a matrix band, a markup change moves nothing, and the
    // answer says why.
    void whatIfTellsOfThePartsTheMatrixDecides() {
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        // The band covers costs from 50 to 99.99 with a rate of 40, so every part, at a cost of
        // 60, falls in it.
        file.MTX.record = core::MtxRecord{runtime::Decimal::fromDouble(50),
                                          runtime::Decimal::fromDouble(99.99),
                                          runtime::Decimal::fromDouble(40),
                                          {},
                                          {}};
        QVERIFY(file.MTX.add().ok());
        // A copy of the band, so it can be found again and erased afterwards; the later band tests
        // count rows from an empty table.
        const core::MtxRecord band = file.MTX.record;
        QString changed, inBands;
        onNextModal([&](QDialog* form) {
            setEntry(form, "rate", "55");
            onModalNamed("WhatIf", [&](QDialog* window) {
                changed = window->findChild<QLabel*>("changed")->text();
                // If the note label is missing, inBands stays empty and the comparison below
                // fails.
                if (auto* note = window->findChild<QLabel*>("matrixBands")) inBands = note->text();
                window->reject();
            });
            QTest::mouseClick(form->findChild<QPushButton*>("whatIf"), Qt::LeftButton);
            form->done(QDialog::Rejected);
        });
        file.MKU.record.CODE = "*";
        QVERIFY(file.MKU.get(file.MKU.key("K_CODE")).ok());
        coreui::runMarkupForm(context, file, core::FormRequest::Change, nullptr);
        file.MTX.record = band;
        // The band is erased before the checks, so a failing comparison still leaves the table
        // empty for later tests.
        QVERIFY(file.MTX.get(file.MTX.key("K_LOWHIGH")).ok());
        QVERIFY(file.MTX.erase().ok());
        QCOMPARE(changed, QString("0 of 3 parts would change price"));
        QCOMPARE(inBands, QString("3 parts: their cost falls in matrix bands, whose rates apply in "
                                  "place of the markup code's"));
    }

    void aSecondBandWithTheSameLimitsIsRefusedAndAnOverlappingOneAccepted() {
        runtime::ScriptedPresenter presenter;
        // Each call queues a handler for the next band form; if OK is refused the form is still
        // showing and is closed without saving.
        auto band = [](const char* low, const char* high) {
            onNextModal([low, high](QDialog* form) {
                setEntry(form, "low", low);
                setEntry(form, "high", high);
                setEntry(form, "rate", "25");
                clickOk(form);
                if (form->isVisible()) form->reject();
            });
        };
        onNextModal([&](QDialog* browse) {
            QCOMPARE(browse->objectName(), QString("BrowseMTX_File"));
            for (const auto& [low, high] :
                 {std::pair{"50", "99.99"}, {"50", "99.99"}, {"60", "80"}}) {
                band(low, high);
                browse->findChild<QPushButton*>("insert")->click();
            }
            // Two rows remain: the first band and the overlapping one.
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 2);
            browse->accept();
        });
        coreui::ProcedureRegistry::instance().run("BrowseMTX_File", nullptr, m_path);
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text),
                 QString("Adding this record creates a duplicate entry for the key:"
                         "Key by Low then High Value"));
    }

    // A high value below the low value is refused when OK is clicked, and the form stays open with
    // the entries kept.
    void aBandThatFallsFromItsLowValueIsRefusedWithTheFormOpen() {
        runtime::ScriptedPresenter presenter;
        onNextModal([&](QDialog* browse) {
            onNextModal([&](QDialog* form) {
                // typeInto is used so the entries are edited the way a user types them, not set
                // directly.
                typeInto(form, "low", "20");
                typeInto(form, "high", "10");
                typeInto(form, "rate", "25");
                QTest::mouseClick(testsupport::standardButton(form, QDialogButtonBox::Ok),
                                  Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().back().title, std::string("Range Error"));
                QCOMPARE(presenter.shown().back().text,
                         std::string("The value of High Value must be higher than 20.00."));
                presenter.answerNext(runtime::Yes); // leave the new band unsaved
                form->reject();
            });
            const int before = browse->findChild<QTableWidget*>("list")->rowCount();
            browse->findChild<QPushButton*>("insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), before);
            browse->accept();
        });
        coreui::ProcedureRegistry::instance().run("BrowseMTX_File", nullptr, m_path);
    }

    // A discount must have a rate from 0 to 100 and a code; each refusal keeps the form open.
    void aDiscountWithoutACodeOrAboveAHundredPercentIsRefused() {
        runtime::ScriptedPresenter presenter;
        onNextModal([&](QDialog* browse) {
            onNextModal([&](QDialog* form) {
                auto* ok = testsupport::standardButton(form, QDialogButtonBox::Ok);
                typeInto(form, "rate", "150");
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().back().text,
                         std::string("The value of Normal Rate must be between 0.000 and "
                                     "100.000."));
                // After the range error, focus goes back to the rate entry.
                QCOMPARE(QApplication::focusWidget(), form->findChild<QLineEdit*>("rate"));
                typeInto(form, "rate", "15");
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(form->isVisible());
                // With the rate fixed, the empty code is reported next as a required field.
                QCOMPARE(presenter.shown().back().title, std::string("REQUIRED FIELD"));
                typeInto(form, "code", "TRADE");
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            browse->findChild<QPushButton*>("insert")->click();
            // The discount table starts empty, so the one saved discount is the only row.
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            browse->accept();
        });
        coreui::ProcedureRegistry::instance().run("BrowseDIS_File", nullptr, m_path);
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        QCOMPARE(file.DIS.records(), 1);
        file.DIS.record.CODE = "TRADE";
        QVERIFY(file.DIS.get(file.DIS.key("K_CODE")).ok());
        QCOMPARE(file.DIS.record.RATE, 15.0);
    }

    void aListPriceThePriceColumnsCannotShowIsRefused() {
        const store::Position position = positionOf("C3");
        // The list price's caption comes from VF9, which the settings test set to "RRP".
        const std::string listName = settings().VF9;
        runtime::ScriptedPresenter presenter;
        onNextModal([&](QDialog* form) {
            // The price7 entry is on the second tab.
            form->findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
            // The value is far above 999,999.99, so the range check refuses it.
            typeInto(form, "price7", "99,999,999,999,999");
            QTest::mouseClick(testsupport::standardButton(form, QDialogButtonBox::Ok),
                              Qt::LeftButton);
            QVERIFY(form->isVisible());
            QCOMPARE(presenter.shown().back().title, std::string("Range Error"));
            // The list price's caption is the one the settings give it.
            QCOMPARE(presenter.shown().back().text,
                     "The value of " + listName + " must be between 0.00 and 999,999.99.");
            presenter.answerNext(runtime::No); // "Do you want to save the changes?"
            form->reject();
        });
        QVERIFY(!coreui::runPartForm(m_path, core::FormRequest::Change, position, nullptr));
        // The refused entry was never saved, so the list price stays 100.
        QCOMPARE(partAt(position).LIST, 100.0);
    }

    // Business details closes every other window before it opens and stores the last order number
    // in the document numbering.
    void businessDetailsClosesTheOtherWindowsAndWritesTheLastOrderNumber() {
        coreui::MainAppFrame frame;
        frame.show();
        QVERIFY(coreui::openCatalogue(&frame, m_path, false));
        int windowsOpen = -1;
        onNextModal([&](QDialog* form) {
            // Counted while the form is open, after the catalogue window has been closed.
            windowsOpen = static_cast<int>(frame.mdiArea()->subWindowList().size());
            // 100 is the last order number the document setup at startup gives.
            QCOMPARE(entryText(form, "lastOrderNo"), QString("100"));
            setEntry(form, "lastOrderNo", "250");
            setEntry(form, "name", "Harbour Motors");
            setEntry(form, "abn", "12345678901");
            clickOk(form);
        });
        frame.action("businessDetails")->trigger();
        QCOMPARE(windowsOpen, 0);
        core::TableContext context;
        QCOMPARE(documents::lastDocumentNumber(context, documents::kOrderType).value_or(0), 250);
        // The name and ABN are written to the control record.
        const auto ctl = core::readControlRecord();
        QVERIFY(ctl);
        QCOMPARE(QString::fromStdString(ctl->NAME), QString("Harbour Motors"));
        QCOMPARE(QString::fromStdString(ctl->ABN), QString("12345678901"));
    }
};

} // namespace

QTEST_MAIN(MaintenanceFormsTest)
#include "maintenance_forms_test.moc"
