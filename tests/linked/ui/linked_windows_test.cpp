// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "documents/edi_suppliers.h"
#include "documents/ui/edi_windows.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked/linked_table.h"
#include "linked_demo.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#endif
#include "catalogue/ui/main_display_screen.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "linked/ui/linked_procedures.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/reading_program.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Presses the named button with a mouse click through QTest rather than calling click(), so the
// press goes through the widget's event handling.
void click(QWidget* window, const char* button) {
    QTest::mouseClick(buttonOf(window, button), Qt::LeftButton);
}

// What the progress window of a run shows, read every few milliseconds while it is
// open, with a picture of it when it first shows each text of `pictures`.
class ProgressWatch {
public:
    // Polls every 5 ms from construction until destruction. It only sees anything while an event
    // loop is running, as it is inside a modal run.
    ProgressWatch(std::string folder, std::vector<std::pair<QString, const char*>> pictures)
        : m_folder(std::move(folder)), m_pictures(std::move(pictures)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(5);
    }
    const QStringList& seen() const { return m_seen; }
    // Matches by prefix, because a status text carries the part code after its fixed start.
    bool saw(const QString& start) const {
        for (const QString& text : m_seen)
            if (text.startsWith(start)) return true;
        return false;
    }

private:
    // Finds the visible top-level window named ImportProgress and reads its status and percent
    // labels. Each new text is recorded once, and the window is pictured the first time a text
    // starts with one of the given prefixes.
    void look() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "ImportProgress" || !window->isVisible()) continue;
            for (const char* name : {"status", "percent"}) {
                const QString text = window->findChild<QLabel*>(name)->text();
                // A text stays on screen for many ticks; skipping ones already seen keeps each
                // recorded once, in the order first seen.
                if (text.isEmpty() || m_seen.contains(text)) continue;
                m_seen << text;
                for (const auto& [start, picture] : m_pictures)
                    if (text.startsWith(start) && !m_shot.contains(start)) {
                        // Remembering the prefix stops a second picture when later texts share it.
                        m_shot << start;
                        window->grab().save(testsupport::screenshot(m_folder, picture));
                    }
            }
        }
    }

    std::string m_folder;
    std::vector<std::pair<QString, const char*>> m_pictures;
    QTimer m_timer;
    // m_seen holds the texts in the order first seen; m_shot holds the prefixes already pictured.
    QStringList m_seen, m_shot;
};

// Selects the row of the list whose first column reads `text`.
void selectRow(QTableWidget* list, const QString& text) {
    // Stops at the first row whose first column matches. If none matches, qFatal ends the whole
    // test run.
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0)->text() == text) return list->selectRow(r);
    qFatal("no row %s", qPrintable(text));
}

// Qt Test runs the private slots in order of declaration. They share the folder, the KORVO demo
// and the price file made in initTestCase, and most tests link to 103 again because an earlier
// test can leave the link changed.
class LinkedWindowsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    std::string m_korvo;
    QString m_priceFile;
    // Stored upper-cased, whatever the case in the demo stock.
    QString m_linkedCode; // a catalogue part the KORVO stock holds

    std::int32_t linkedId() { return core::readControlRecord()->LINKED_ID; }
    linked::LnkRecord definition(std::int32_t id) { return *linked::linkDefinition(id); }

private slots:
    // Starts the program and registers the catalogue and linked procedures that ProcedureRegistry
    // runs below. It writes a 120-item KORVO demo and a price file holding the first two stock
    // codes, upper-cased, plus NEW-ONE, which has no stock record.
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {linked::ensureLinkRecords}});
        coreui::registerCatalogueProcedures();
        linkedui::registerLinkedProcedures();
        m_korvo = m_dir.file("korvo");
        QVERIFY(testsupport::writeKorvoDemo(m_korvo, 120).ok());
        m_priceFile = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        // The demo stock holds codes of the first demo parts; the catalogue takes two.
        std::unique_ptr<linked::LinkedTable> stock;
        QVERIFY(linked::LinkedTable::open(linked::LinkedFile::ASTK, m_korvo + "/KVSTOCK.TPS", stock)
                    .ok());
        stock->table().setKey(stock->key("CODE_KEY"));
        // Stops after two parts, or earlier if the stock file runs out.
        for (int i = 0; i < 2 && stock->table().next(); ++i) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE =
                QString::fromStdString(stock->text("CODE")).toUpper().toStdString();
            file.CAT.record.DESC = "LINKED PART";
            file.CAT.record.LIST = 10;
            QVERIFY(file.CAT.add().ok());
            if (i == 0) m_linkedCode = QString::fromStdString(file.CAT.record.CODE);
        }
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = "NEW-ONE";
        file.CAT.record.DESC = "NOT IN STOCK YET";
        file.CAT.record.LIST = 20;
        QVERIFY(file.CAT.add().ok());
    }

    // Works the definitions browser. Changing 100 is refused with a SYSTEM ERROR. Changing 103
    // saves the typed path with a trailing "/" and replaces the typed stock name OTHER.TPS with
    // KVSTOCK.TPS. Linking to 104 fails and leaves 100, while linking to 103 succeeds and marks
    // its row.
    void theSettingsFormStoresTheStockNameAndSeparatorAndLinkToTestsTheFolder() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([this, &presenter](QDialog* browse) {
            QCOMPARE(browse->objectName(), QString("BrowseLNK_File"));
            auto* list = browse->findChild<QTableWidget*>("list");
            QCOMPARE(list->rowCount(), 5);
            // The system's own definition cannot be changed.
            selectRow(list, "100");
            buttonOf(browse, "change")->click();
            QCOMPARE(presenter.shown().back().text,
                     std::string("Required by the System - Cannot Edit"));
            QCOMPARE(presenter.shown().back().title, std::string("SYSTEM ERROR"));

            selectRow(list, "103");
            // Registered before "change" is clicked, so this handler waits for the form that click
            // opens.
            onNextModal([this](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Changing a LNK_File Record"));
                QVERIFY(form->findChild<QCheckBox*>("owriteSubGroup")->isEnabled());
                form->findChild<QLineEdit*>("dataPath")->setText(QString::fromStdString(m_korvo));
                form->findChild<QLineEdit*>("stockName")->setText("OTHER.TPS");
                form->findChild<QCheckBox*>("owriteSell2")->setChecked(true);
                form->findChild<QCheckBox*>("owriteBarcode")->setChecked(true);
                testsupport::clickOk(form);
            });
            buttonOf(browse, "change")->click();
            // Column 2 shows the path as completed, with "/" added.
            QCOMPARE(list->item(list->currentRow(), 2)->text(),
                     QString::fromStdString(m_korvo + "/"));

            // Practice KORVO points to a folder without the stock file.
            selectRow(list, "104");
            buttonOf(browse, "linkTo")->click();
            QCOMPARE(presenter.shown().back().title, std::string("LINK ERROR"));
            QCOMPARE(linkedId(), 100);
            selectRow(list, "103");
            buttonOf(browse, "linkTo")->click();
            QCOMPARE(linkedId(), 103);
            // The row just linked to gets an icon.
            QVERIFY(!list->item(list->currentRow(), 0)->icon().isNull());
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseLNK_File", &frame);
        const linked::LnkRecord korvo = definition(103);
        QCOMPARE(korvo.STOCKNAME, std::string("KVSTOCK.TPS"));
        QCOMPARE(korvo.DATAPATH, m_korvo + "/");
        QCOMPARE(korvo.OWRITE_SELL2, 1);
        // The barcode option is saved to the ini file rather than the definition.
        QCOMPARE(runtime::IniFile(m_dir.file("pricedex.ini")).get("Main", "Update_Barcodes"),
                 std::string("1"));
    }

    // OK with a missing folder must keep the form open, show a FOLDER ERROR naming the folder with
    // "/" added, and put focus back on the path. Cancelling then leaves definition 104's path as
    // it was.
    void aDataPathThatIsNotThereIsRefusedWithTheFormOpen() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        const std::string missing = m_dir.file("NO-SUCH-FOLDER");
        const linked::LnkRecord before = definition(104);
        onNextModal([&](QDialog* browse) {
            selectRow(browse->findChild<QTableWidget*>("list"), "104");
            onNextModal([&](QDialog* form) {
                auto* path = form->findChild<QLineEdit*>("dataPath");
                // Made the active window so the focus check below sees the path field.
                QApplication::setActiveWindow(form);
                path->setFocus();
                path->selectAll();
                QTest::keyClick(path, Qt::Key_Delete);
                QTest::keyClicks(path, QString::fromStdString(missing));
                auto* ok = testsupport::standardButton(form, QDialogButtonBox::Ok);
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().back().title, std::string("FOLDER ERROR"));
                QVERIFY(presenter.shown().back().text.find(missing + "/ Does Not exist") !=
                        std::string::npos);
                QCOMPARE(QApplication::focusWidget(), path);
                // Queued before reject(), which asks whether to save; No discards the typed path.
                presenter.answerNext(runtime::No); // "save the changes?" No
                form->reject();
            });
            click(browse, "change");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseLNK_File", &frame);
        QCOMPARE(definition(104).DATAPATH, before.DATAPATH);
    }

    // With KORVO linked, the catalogue shows the linked group with its first price non-zero.
    // Deleting in the alternates view must leave KVALTSTK.TPS's modification time unchanged.
    // Removing the stock file and refreshing the page must hide the group and drop the link.
    void theCatalogueShowsTheLinkedStockAndItsViewsChangeNothing() {
        QVERIFY(linked::linkTo(definition(103)));
        coreui::MainAppFrame frame;
        frame.show();
        QVERIFY(coreui::openCatalogue(&frame, m_priceFile, false));
        auto* window = dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
        QVERIFY(window);
        auto* group = window->findChild<QGroupBox*>("linkedProgram");
        QVERIFY(group->isVisible());
        QVERIFY(window->findChild<QLabel*>("linkedPrices")->text().startsWith("Price 1:"));
        QVERIFY(!window->findChild<QLabel*>("linkedPrices")->text().contains(" 0.00"));
        const auto before = std::filesystem::last_write_time(m_korvo + "/KVALTSTK.TPS");
        onNextModal([](QDialog* view) {
            QCOMPARE(view->windowTitle(), QString("Browse Alternate Stock Records"));
            buttonOf(view, "delete")->click();
            buttonOf(view, "close")->click();
        });
        buttonOf(window, "altStock")->click();
        QCOMPARE(std::filesystem::last_write_time(m_korvo + "/KVALTSTK.TPS"), before);
        onNextModal([](QDialog* view) {
            QCOMPARE(view->windowTitle(), QString("Browse Other Stock Locations"));
            buttonOf(view, "close")->click();
        });
        buttonOf(window, "multiLocations")->click();

        // The stock file gone: the window falls back to not linked.
        runtime::ScriptedPresenter presenter;
        // Renamed first to show linkTo refusing, then back so the link can be made before the page
        // is tested.
        std::filesystem::rename(m_korvo + "/KVSTOCK.TPS", m_korvo + "/KVSTOCK.OLD");
        QVERIFY(linked::linkTo(definition(103)) == false);
        std::filesystem::rename(m_korvo + "/KVSTOCK.OLD", m_korvo + "/KVSTOCK.TPS");
        QVERIFY(linked::linkTo(definition(103)));
        std::filesystem::rename(m_korvo + "/KVSTOCK.TPS", m_korvo + "/KVSTOCK.OLD");
        // The page meets the missing stock file only now, so this refresh is what drops the link.
        window->showPage();
        QVERIFY(!group->isVisible());
        QCOMPARE(linkedId(), 100);
        // Restored so the later tests find the stock file.
        std::filesystem::rename(m_korvo + "/KVSTOCK.OLD", m_korvo + "/KVSTOCK.TPS");
    }

    void cancellingTheStockDefaultsWithNoTouchesNoLinkedFile() {
        QVERIFY(linked::linkTo(definition(103)));
        runtime::ScriptedPresenter presenter;
        // Answers "No Group Selected - Continue" with No, ending the export.
        presenter.answerNext(runtime::No);
        const auto stockFile = m_korvo + "/KVSTOCK.TPS";
        const auto before = std::filesystem::last_write_time(stockFile);
        QWidget parent;
        onNextModal([](QDialog* defaults) {
            QCOMPARE(defaults->windowTitle(), QString("KORVO Stock Defaults"));
            // The group offered first is SHOP, the price file's name.
            QCOMPARE(defaults->findChild<QComboBox*>("group")->currentText(), QString("SHOP"));
            buttonOf(defaults, "cancel")->click();
        });
        coreui::ProcedureRegistry::instance().runList("ExportTaggedParts", &parent,
                                                      {m_priceFile, "NEW-ONE"});
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        QCOMPARE(presenter.shown()[0].text, std::string("No Group Selected - Continue"));
        // An unchanged modification time shows the stock file was not written.
        QCOMPARE(std::filesystem::last_write_time(stockFile), before);
    }

    // With nothing tagged, the export takes the highlighted part, NEW-ONE. It must add exactly one
    // stock record with group G2, show no message and leave no part tagged.
    void exportingWithNothingTaggedExportsTheHighlightedPartOnly() {
        QVERIFY(linked::linkTo(definition(103)));
        coreui::MainAppFrame frame;
        frame.show();
        QVERIFY(coreui::openCatalogue(&frame, m_priceFile, false));
        auto* window = dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
        window->browser().setOrder(core::SortOrder::Code);
        window->browser().last(); // NEW-ONE sorts after the demo's numbered codes
        window->showPage();
        QCOMPARE(window->browser().current()->part.CODE, std::string("NEW-ONE"));
        QVERIFY(window->findChild<QPushButton*>("refFile")->isVisible());
        std::unique_ptr<linked::LinkedTable> stock;
        QVERIFY(linked::LinkedTable::open(linked::LinkedFile::ASTK, m_korvo + "/KVSTOCK.TPS", stock)
                    .ok());
        // Counted through this already open table; it is read again after the export.
        const auto stocked = stock->table().records();
        onNextModal([](QDialog* defaults) {
            QVERIFY(defaults->findChild<QWidget*>("asset")->isVisible());
            defaults->findChild<QComboBox*>("group")->setEditText("G2");
            buttonOf(defaults, "ok")->click();
        });
        // Created after the frame is open, so only the export's messages are counted.
        runtime::ScriptedPresenter presenter;
        window->exportTagged();
        QVERIFY(presenter.shown().empty());
        QCOMPARE(stock->table().records(), stocked + 1);
        stock->clear();
        stock->setText("CODE", "NEW-ONE");
        QVERIFY(stock->table().get(stock->key("CODE_KEY")).ok());
        QCOMPARE(stock->text("S_GROUP"), std::string("G2"));
        QCOMPARE(window->browser().taggedCount(), std::size_t{0});
    }

    // The supplier list holds 40 creditors. Typing "s1005" in lower case must move the current row
    // to S1005, and the lookup must return its code and a name starting "SUPPLIER ".
    void theSupplierLookupReturnsCodeAndName() {
        QVERIFY(linked::linkTo(definition(103)));
        QWidget parent;
        onNextModal([](QDialog* select) {
            QCOMPARE(select->windowTitle(), QString("Select a Supplier"));
            auto* list = select->findChild<QTableWidget*>("list");
            QCOMPARE(list->rowCount(), 40);
            auto* search = select->findChild<QLineEdit*>("search");
            QTest::keyClicks(search, "s1005");
            QCOMPARE(list->item(list->currentRow(), 0)->text(), QString("S1005"));
            buttonOf(select, "select")->click();
        });
        const auto chosen =
            coreui::ProcedureRegistry::instance().lookup("SelectKRVSupplier", &parent);
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->at(0), QString("S1005"));
        QVERIFY(chosen->at(1).startsWith("SUPPLIER "));
    }

    // Linked to KORVO, an EDI supplier is a KORVO creditor: the list shows its name and city.
    void theEdiSuppliersListShowsTheLinkedCreditorsNameAndCity() {
        QVERIFY(linked::linkTo(definition(103)));
        documentsui::registerEdiWindows();
        core::TableContext context;
        core::OpenedTable<documents::EdiRecord> edi(context, core::systemTableName("EDI_FILE"),
                                                    documents::ediLayout());
        edi.record = documents::EdiRecord{"S1005", "/tmp/edi", "ORDERS", ".", "SND", "", "\r\n"};
        QVERIFY(edi.add().ok());
        QWidget frame;
        QStringList shown;
        onNextModal([this, &shown](QDialog* browse) {
            auto* list = browse->findChild<QTableWidget*>("list");
            shown = {list->item(0, 0)->text(), list->item(0, 1)->text()};
            browse->grab().save(testsupport::screenshot(m_dir, "edi-suppliers.png"));
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEDI_File", &frame);
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].startsWith("SUPPLIER F PARTS PTY LTD"), qPrintable(shown[0]));
        QCOMPARE(shown[1], QString("DANDENONG"));
        QVERIFY(edi.erase().ok());
    }

    // OK with the default group SHOP must be refused with a message saying why, keep the dialog
    // open and put focus on the group box or its line edit. Cancel then asks to continue, and No
    // leaves the stock file unwritten.
    void theStockDefaultsRefuseAGroupKorvoLacksAndSayWhy() {
        QVERIFY(linked::linkTo(definition(103)));
        runtime::ScriptedPresenter presenter;
        // Queued in order: Ok for the refusal, then No for "No Group Selected - Continue".
        presenter.answerNext(runtime::Ok);
        presenter.answerNext(runtime::No);
        const auto stockFile = m_korvo + "/KVSTOCK.TPS";
        const auto before = std::filesystem::last_write_time(stockFile);
        QWidget parent;
        bool stayed = false, focused = false;
        onNextModal([this, &stayed, &focused](QDialog* defaults) {
            // "SHOP", the price file's name, is no group of the KORVO codes.
            click(defaults, "ok");
            stayed = defaults->isVisible();
            auto* group = defaults->findChild<QComboBox*>("group");
            focused =
                defaults->focusWidget() == group || defaults->focusWidget() == group->lineEdit();
            defaults->grab().save(
                testsupport::screenshot(m_dir.path().string(), "stock-defaults-refused.png"));
            click(defaults, "cancel");
        });
        coreui::ProcedureRegistry::instance().runList("ExportTaggedParts", &parent,
                                                      {m_priceFile, "NEW-ONE"});
        QVERIFY(stayed);
        QVERIFY(focused);
        QCOMPARE(presenter.shown().size(), std::size_t{2});
        QCOMPARE(presenter.shown()[0].text,
                 std::string("SHOP is not a stock group of the linked program."));
        QCOMPARE(presenter.shown()[1].text, std::string("No Group Selected - Continue"));
        QCOMPARE(std::filesystem::last_write_time(stockFile), before);
    }

    void theCatalogueExportNamesThePartInHandAndSaysProcessCompleted() {
        QVERIFY(linked::linkTo(definition(103)));
        runtime::ScriptedPresenter presenter;
        QWidget parent;
        onNextModal([](QDialog* defaults) {
            QTest::keyClicks(defaults->findChild<QLineEdit*>("supplier"), "S1003");
            auto* group = defaults->findChild<QComboBox*>("group");
            group->lineEdit()->selectAll();
            QTest::keyClicks(group->lineEdit(), "G1");
            click(defaults, "ok");
        });
        // Built before the run so its timer is polling while the progress window shows.
        const ProgressWatch watch(m_dir.path().string(),
                                  {{" Processing 1", "catalogue-export-part.png"},
                                   {"Process Completed", "catalogue-export-completed.png"}});
        coreui::ProcedureRegistry::instance().run("KorvoCatalogExport", &parent, m_priceFile);
        QCOMPARE(presenter.shown().size(), std::size_t{0});
        QVERIFY2(watch.saw(" Processing 1 "), qPrintable(watch.seen().join(" | ")));
        QVERIFY2(watch.seen().contains("Process Completed"), qPrintable(watch.seen().join(" | ")));
        // The part named is one of the price file's.
        bool named = false;
        // The first part processed may be either catalogue part, so either name passes.
        for (const QString& text : watch.seen())
            named =
                named || text == " Processing 1 NEW-ONE" || text == " Processing 1 " + m_linkedCode;
        QVERIFY2(named, qPrintable(watch.seen().join(" | ")));
    }

    // Runs the export while a reading program holds KVSTOCK.TPS. The commit is refused, so there
    // must be one Export Error giving the files' counts of 0 added and 0 updated, saying the last
    // 2 parts were not written, and with no "Process Completed". Each ASTK row's CODE and _rev are
    // read with the sqlite3 tool before and after; identical output shows no row was written.
    void aCommitTheLinkedProgramBlocksIsReportedWithWhatTheFilesHold() {
        QVERIFY(linked::linkTo(definition(103)));
        runtime::ScriptedPresenter presenter;
        QWidget parent;
        onNextModal([](QDialog* defaults) {
            defaults->findChild<QComboBox*>("group")->setEditText("G2");
            click(defaults, "ok");
        });
        const auto revisions = [this] {
            std::string out;
            testsupport::runCommand("sqlite3 '" + m_korvo +
                                        "/KVSTOCK.TPS' "
                                        "'SELECT CODE, _rev FROM ASTK ORDER BY CODE'",
                                    &out);
            return out;
        };
        const std::string before = revisions();
        const ProgressWatch watch(m_dir.path().string(), {});
        {
            // Scoped to this block, so the reading program lets go before the revisions are read
            // again.
            const testsupport::ReadingProgram korvo(m_korvo + "/KVSTOCK.TPS");
            QVERIFY(korvo.reading());
            coreui::ProcedureRegistry::instance().runList("ExportTaggedParts", &parent,
                                                          {m_priceFile, "NEW-ONE", m_linkedCode});
        }
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        const std::string& text = presenter.shown()[0].text;
        QCOMPARE(presenter.shown()[0].title, std::string("Export Error"));
        QVERIFY2(text.find("The linked files hold 0 added and 0 updated.") != std::string::npos,
                 text.c_str());
        QVERIFY2(text.find("the last 2 parts were not written") != std::string::npos, text.c_str());
        QVERIFY(!watch.seen().contains("Process Completed"));
        QCOMPARE(revisions(), before);
    }

    // Opens the locations and alternates views for the first alternate record's code. Each view
    // must list rows and offer a "&Select" button that accepts the dialog.
    void theLocationsAndAlternatesHaveSelect() {
        QVERIFY(linked::linkTo(definition(103)));
        // The demo's first item is held at every location and has an alternate code.
        std::unique_ptr<linked::LinkedTable> alternates;
        QVERIFY(linked::LinkedTable::open(linked::LinkedFile::AAL, m_korvo + "/KVALTSTK.TPS",
                                          alternates)
                    .ok());
        alternates->table().setKey(-1);
        QVERIFY(alternates->table().next().ok());
        const QString code = QString::fromStdString(alternates->text("CODE"));
        QWidget parent;
        for (const char* procedure : {"BrowseKRVLocations", "BrowseKRVAlternates"}) {
            QString caption;
            int rows = 0, result = -1;
            onNextModal([&](QDialog* view) {
                auto* select = view->findChild<QPushButton*>("select");
                rows = view->findChild<QTableWidget*>("list")->rowCount();
                view->grab().save(testsupport::screenshot(
                    m_dir.path().string(), (std::string(procedure) + ".png").c_str()));
                // Without a visible Select button, caption stays empty and result stays -1,
                // failing the checks below.
                if (select && select->isVisible()) {
                    caption = select->text();
                    QTest::mouseClick(select, Qt::LeftButton);
                    result = view->result();
                }
                // Closed only if Select has not already closed the view.
                if (view->isVisible()) click(view, "close");
            });
            coreui::ProcedureRegistry::instance().run(procedure, &parent, code);
            QCOMPARE(caption, QString("&Select"));
            QVERIFY2(rows > 0, procedure);
            QCOMPARE(result, int(QDialog::Accepted));
        }
    }
};

} // namespace

// Creates the QApplication and runs every private slot. The .moc include supplies what Q_OBJECT
// needs, since the class is declared in this .cpp.
QTEST_MAIN(LinkedWindowsTest)
#include "linked_windows_test.moc"
