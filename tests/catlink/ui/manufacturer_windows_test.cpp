// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catlink/manufacturer_tables.h"
#include "catlink/ui/catlink_frame.h"
#include "catlink/ui/manufacturer_windows.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/ui/contact_windows.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"
#endif
#include "forms/ui/procedure_registry.h"
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// QtTest runs these slots in declaration order on one shared document folder, so later tests
// depend on the rows earlier ones leave. The third manufacturer test expects the SUZ row added by
// the duplicate-code test, and the long-path test finds HOND already linked by the first.
class ManufacturerWindowsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;

    // Reads every OEM_FILE row in K_ID order, which the first test compares with the order in
    // which links were inserted.
    std::vector<catlink::OemRecord> oemRows() {
        core::TableContext context;
        core::OpenedTable<catlink::OemRecord> oem(context, core::systemTableName("OEM_FILE"),
                                                  catlink::oemLayout());
        std::vector<catlink::OemRecord> rows;
        oem.setKey(oem.key("K_ID"));
        while (oem.next())
            rows.push_back(oem.record);
        return rows;
    }

private slots:
    // The procedures and windows are registered once for every test. Then HON and KAW go into
    // PSM_FILE and supplier 7, MOTO IMPORTS, into NAM_FILE; the name lookup later finds it as the
    // only row.
    void initTestCase() {
        testsupport::startDocumentFolder(m_dir);
        documentsui::registerContactProcedures();
        catlinkui::registerManufacturerWindows(catlinkui::FormLabels::Pricedex);
        core::TableContext context;
        core::OpenedTable<catlink::PsmRecord> psm(context, core::systemTableName("PSM_FILE"),
                                                  catlink::psmLayout());
        psm.record = {"HON", "HONDA"};
        QVERIFY(psm.add().ok());
        psm.record = {"KAW", "KAWASAKI"};
        QVERIFY(psm.add().ok());
        core::OpenedTable<documents::NamRecord> names(context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        names.record = documents::NamRecord{};
        names.record.ID = 7;
        names.record.NAME = "MOTO IMPORTS";
        QVERIFY(names.add().ok());
    }

    void aLinkIsNumberedTakesItsManufacturerAndSupplierAndACancelLeavesNothing() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        // Each onNextModal handler is queued before the click or signal that opens its modal
        // dialog. That is why the handlers nest inside the dialogs that open them.
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Links for Manufactures "));
            onNextModal([](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Update Manufacturers "));
                auto* code = form->findChild<QLineEdit*>("code");
                code->setText("KAWAS"); // its first 3 characters name a manufacturer
                emit code->editingFinished();
                QCOMPARE(form->findChild<QLabel*>("psmName")->text(), QString("KAWASAKI"));
                auto* name = form->findChild<QLineEdit*>("name");
                // "NOBODY" matches no supplier name, so finishing the edit opens the supplier
                // list. Picking its one row fills in ID 7 and the stored name.
                name->setText("NOBODY");
                // This handler must be queued before editingFinished is emitted, because the
                // lookup opens its list modally inside that signal.
                onNextModal([](QDialog* names) {
                    auto* list = names->findChild<QTableWidget*>("list");
                    QCOMPARE(list->rowCount(), 1);
                    list->selectRow(0);
                    buttonOf(names, "select")->click();
                });
                emit name->editingFinished();
                QCOMPARE(form->findChild<QLabel*>("supplierId")->text(), QString("7"));
                QCOMPARE(name->text(), QString("MOTO IMPORTS"));
                form->findChild<QLineEdit*>("dbName")->setText("/srv/DATA/KAWASAKI.TPS");
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            onNextModal([](QDialog* form) {
                form->findChild<QLineEdit*>("code")->setText("HOND");
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            // The third insert is cancelled, so the browse still lists only KAWAS and HOND,
            // numbered 1 and 2 in insertion order.
            onNextModal([](QDialog* form) {
                testsupport::standardButton(form, QDialogButtonBox::Cancel)->click();
            });
            buttonOf(browse, "insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 2);
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseOEMNames", &frame);
        const auto rows = oemRows();
        QCOMPARE(rows.size(), std::size_t{2});
        QCOMPARE(rows[0].ID, 1);
        QCOMPARE(rows[0].CODE, std::string("KAWAS"));
        QCOMPARE(rows[0].SUPPID, std::string("7"));
        QCOMPARE(rows[0].DB_NAME, std::string("/srv/DATA/KAWASAKI.TPS"));
        QCOMPARE(rows[1].ID, 2);
        QCOMPARE(rows[1].CODE, std::string("HOND"));
    }

    // HON already exists, so the scripted presenter receives the duplicate-key message and the
    // form stays open. With SUZ the save succeeds, leaving three manufacturers.
    void aManufacturerCodeIsUnique() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Manufacturers"));
            onNextModal([&presenter](QDialog* form) {
                form->findChild<QLineEdit*>("code")->setText("HON");
                form->findChild<QLineEdit*>("name")->setText("ANOTHER HONDA");
                testsupport::clickOk(form);
                QVERIFY(!presenter.shown().empty());
                QCOMPARE(presenter.shown().back().text,
                         std::string("Adding this record creates a duplicate entry for the "
                                     "key:Code Key"));
                QVERIFY(form->isVisible()); // refused: the form stays open
                form->findChild<QLineEdit*>("code")->setText("SUZ");
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 3);
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowsePSM_File", &frame);
    }

    void aLinkNamesItsCodeKeyWhenTheCodeIsTakenAndKeepsAWholeLongPath() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        // The path of over 200 characters must survive whole in the edit field and in DB_NAME. The
        // duplicate HOND code is refused first, and the changed code HONLG is saved.
        const QString longPath = "/srv/shop/" + QString(200, 'p') + "/HONDA.TPS";
        onNextModal([&presenter, longPath](QDialog* browse) {
            onNextModal([&presenter, longPath](QDialog* form) {
                form->findChild<QLineEdit*>("code")->setText("HOND");
                auto* dbName = form->findChild<QLineEdit*>("dbName");
                dbName->setText(longPath);
                QCOMPARE(dbName->text(), longPath);
                testsupport::clickOk(form);
                QVERIFY(!presenter.shown().empty());
                QCOMPARE(presenter.shown().back().text,
                         std::string("Adding this record creates a duplicate entry for the "
                                     "key:Code Key"));
                form->findChild<QLineEdit*>("code")->setText("HONLG");
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseOEMNames", &frame);
        const auto rows = oemRows();
        QCOMPARE(rows.back().CODE, std::string("HONLG"));
        QCOMPARE(rows.back().DB_NAME, longPath.toStdString());
    }

    // The search field matches against the column chosen by the tab bar. Tab 0 finds KAW in the
    // code column; after the switch to tab 1 it finds the names HONDA and then KAWASAKI.
    void theLocatorSearchesTheColumnOfTheTabsOrder() {
        QWidget frame;
        onNextModal([](QDialog* browse) {
            auto* list = browse->findChild<QTableWidget*>("list");
            auto* search = browse->findChild<QLineEdit*>("search");
            search->setText("KAW");
            emit search->textEdited("KAW");
            QCOMPARE(list->item(list->currentRow(), 0)->text(), QString("KAW"));
            browse->findChild<QTabBar*>("orders")->setCurrentIndex(1);
            search->setText("HON");
            emit search->textEdited("HON");
            QCOMPARE(list->item(list->currentRow(), 1)->text(), QString("HONDA"));
            search->setText("KAWA");
            emit search->textEdited("KAWA");
            QCOMPARE(list->item(list->currentRow(), 1)->text(), QString("KAWASAKI"));
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowsePSM_File", &frame);
    }

    void catlinksEditMenuCutsCopiesAndPastesInTheFocusedField() {
        catlinkui::CatlinkFrame frame;
        auto* field = new QLineEdit("PART-1");
        frame.findChild<QMdiArea*>()->addSubWindow(field)->show();
        frame.show();
        frame.activateWindow();
        field->setFocus();
        // QTRY_COMPARE waits for focus to arrive, since the edit actions work on whatever field
        // holds focus.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        const auto trigger = [&frame](const char* name) {
            auto* action = frame.findChild<QAction*>(name);
            QVERIFY(action);
            action->trigger();
        };
        field->selectAll();
        trigger("copy");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("PART-1"));
        trigger("cut");
        QCOMPARE(field->text(), QString());
        trigger("paste");
        // Cut empties the field and leaves PART-1 on the clipboard, so two pastes give the text
        // twice.
        trigger("paste");
        QCOMPARE(field->text(), QString("PART-1PART-1"));
    }
};

} // namespace

// QTEST_MAIN creates the application and runs the slots. The included .moc file supplies the
// meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(ManufacturerWindowsTest)
#include "manufacturer_windows_test.moc"
