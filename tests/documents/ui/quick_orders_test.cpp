// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/ui/contact_windows.h"
#include "documents/ui/order_windows.h"
#include "documents/ui/quick_orders.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#endif
#include "catalogue/ui/main_display_screen.h"
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "frame/ui/main_app_frame.h"
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Qt Test runs these private slots in the order they are declared, and each slot reads what the
// earlier ones left in the shared folder. The second slot finalises the order the first one made,
// and the third expects that finalised order beside its own new one, plus the first slot's line in
// ORL_FILE.
class QuickOrdersTest : public QObject {
    Q_OBJECT
private:
    // Lives for the whole run, so the document folder and SHOP.TPS outlast every slot.
    testsupport::TempDir m_dir;
    QString m_path;

private slots:
    // Registering the procedures is what later lets ProcedureRegistry find names such as
    // "BrowseORH_FILE". The single part has a minimum order of 3, and the quantities checked below
    // depend on that minimum.
    void initTestCase() {
        testsupport::startDocumentFolder(m_dir);
        coreui::registerCatalogueProcedures();
        documentsui::registerContactProcedures();
        documentsui::registerQuickOrders();
        documentsui::registerOrderWindows();
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = "HZ-1";
        file.CAT.record.DESC = "FUEL CAN";
        file.CAT.record.COST = 10;
        file.CAT.record.MIN_ORDER = 3;
        file.CAT.record.SPARE = "H000012500";
        // Every later slot needs this part, so a failed add stops the run here.
        QVERIFY(file.CAT.add().ok());
    }

    // The first quick order finds no open order, so it asks for a header and makes one, with the
    // quantity filled in from the minimum of 3. The second quick order asks for 1, which is raised
    // to 3 and added to the same line: 3 + 3 = 6. Weight is 7.5 on the line and the header, that
    // is 1.25 per unit.
    void quickOrderPutsThePartIntoANewOrderAndAddsToItsLineTheSecondTime() {
        // Collects the messages shown during this slot; shown() gives their titles and texts back
        // for checking.
        runtime::ScriptedPresenter presenter;
        coreui::MainAppFrame frame;
        frame.show();
        QVERIFY(coreui::openCatalogue(&frame, m_path, false));
        auto* window = dynamic_cast<coreui::MainDisplayScreen*>(frame.catalogue());
        QVERIFY(window);
        // Handlers are registered before the click that opens their dialog, because the click
        // returns only after that modal dialog has been handled. The nested handler is armed
        // before "insert" for the same reason.
        onNextModal([](QDialog* quick) {
            QCOMPARE(quick->windowTitle(), QString("Quick Orders"));
            QCOMPARE(quick->findChild<QLineEdit*>("quantity")->text(), QString("3"));
            onNextModal([](QDialog* header) {
                QCOMPARE(header->windowTitle(), QString("Quick Order Header"));
                testsupport::clickOk(header);
            });
            buttonOf(quick, "insert")->click();
            QCOMPARE(quick->findChild<QTableWidget*>("list")->rowCount(), 1);
            buttonOf(quick, "ok")->click();
        });
        buttonOf(window, "quickOrder")->click();

        onNextModal([](QDialog* quick) {
            auto* quantity = quick->findChild<QLineEdit*>("quantity");
            quantity->setText("1");
            buttonOf(quick, "ok")->click(); // below the minimum: raised to 3 with the warning
        });
        buttonOf(window, "quickOrder")->click();
        // Exactly one message: the first quick order showed none, and the second showed only the
        // minimum warning.
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        QCOMPARE(presenter.shown()[0].text,
                 std::string("This part has a Minimum Order Quantity of 3"));

        core::TableContext context;
        core::OpenedTable<documents::LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                                       documents::orlLayout());
        // One record, not two: the second quick order added to the existing line.
        QCOMPARE(lines.records(), 1);
        lines.setKey(lines.key("K_ID"));
        QVERIFY(lines.next().ok());
        QCOMPARE(lines.record.QTY, 6.0);
        QCOMPARE(lines.record.WEIGHT, 7.5);
        core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        orders.setKey(orders.key("K_ID"));
        QVERIFY(orders.next().ok());
        // DOCNO is a scaled value; it is read with no decimals to compare it with the first order
        // number, 101.
        QCOMPARE(orders.record.DOCNO.toScaled(0), std::int64_t{101});
        QCOMPARE(orders.record.HAZARDOUS, 1);
        QCOMPARE(orders.record.WEIGHT, 7.5);
        QVERIFY(orders.record.TOTAL > 0);
    }

    // Works on the order from the previous slot. AIR is refused with an "EXCESS WEIGHT" message
    // and leaves the order Open. ROAD closes it, hides the parts and OK buttons, and relabels
    // Cancel as Close.
    void theOrderFormFinalisesOnlyWhatMayGoByItsDeliveryMethod() {
        runtime::ScriptedPresenter presenter;
        // A bare widget is enough as the parent here; the main frame is not needed.
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Orders"));
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            auto* orders = browse->findChild<QTabBar*>("orders");
            QVERIFY(orders);
            QCOMPARE(orders->count(), 3);
            orders->setCurrentIndex(2); // "Invoices": newest first, the same rows
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            onNextModal([&presenter](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Update the ORH_FILE File"));
                QCOMPARE(form->findChild<QTableWidget*>("lines")->rowCount(), 1);
                form->findChild<QComboBox*>("delivery")->setCurrentText("AIR");
                buttonOf(form, "finalise")->click();
                // back() is the newest message, the one the refused finalise just showed.
                QCOMPARE(presenter.shown().back().title, std::string("EXCESS WEIGHT"));
                QCOMPARE(form->findChild<QLabel*>("status")->text(), QString("Open"));
                form->findChild<QComboBox*>("delivery")->setCurrentText("ROAD");
                buttonOf(form, "finalise")->click();
                QCOMPARE(form->findChild<QLabel*>("status")->text(), QString("Closed"));
                QVERIFY(!buttonOf(form, "parts")->isVisible());
                auto* buttons = form->findChild<QDialogButtonBox*>();
                QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isVisible());
                QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("&Close"));
                testsupport::standardButton(form, QDialogButtonBox::Cancel)->click();
            });
            buttonOf(browse, "change")->click();
            // Space tags the highlighted order.
            auto* list = browse->findChild<QTableWidget*>("list");
            QTest::keyClick(list, Qt::Key_Space);
            // The first Space sets the tag icon in column 1; the second Space clears it again.
            QVERIFY(!list->item(0, 1)->icon().isNull());
            QTest::keyClick(list, Qt::Key_Space);
            QVERIFY(list->item(0, 1)->icon().isNull());
            buttonOf(browse, "close")->click();
        });
        // Opens the browse dialog modally; the handler above drives it and closes it.
        coreui::ProcedureRegistry::instance().run("BrowseORH_FILE", &frame, m_path);
        core::TableContext context;
        core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        orders.setKey(orders.key("K_ID"));
        QVERIFY(orders.next().ok());
        QCOMPARE(orders.record.STATUS, 1);
        // Finalising stores the closed status as 1 but does not transmit, so TRANSMITTED stays 0.
        QCOMPARE(orders.record.TRANSMITTED, 0);
        QCOMPARE(orders.record.DELIVERYMETHOD, std::string("ROAD"));
    }

    // The tagged code "HZ-1" passed through runList is imported into a new order, which shows
    // importTagged and hides finalise. An unknown code typed into a line opens the price-file
    // picker, and "select" puts HZ-1 back. The first OK only raises the untouched quantity to 3
    // and keeps the dialog open. Three lines result: one from the first slot and two here.
    void aNewOrderImportsTheTaggedPartsAndAnUnknownCodeOpensThePartSelection() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                auto* lines = form->findChild<QTableWidget*>("lines");
                QVERIFY(buttonOf(form, "importTagged")->isVisible());
                QVERIFY(!buttonOf(form, "finalise")->isVisible());
                buttonOf(form, "importTagged")->click();
                QCOMPARE(lines->rowCount(), 1);
                QCOMPARE(lines->item(0, 1)->text(), QString("HZ-1"));
                onNextModal([](QDialog* line) {
                    auto* code = line->findChild<QLineEdit*>("code");
                    code->setText("NO-SUCH-PART");
                    onNextModal([](QDialog* picker) {
                        QCOMPARE(picker->windowTitle(), QString("Browse the Price File"));
                        buttonOf(picker, "select")->click();
                    });
                    // The signal is emitted by hand so the code lookup runs as it would when the
                    // user leaves the field.
                    emit code->editingFinished();
                    QCOMPARE(code->text(), QString("HZ-1"));
                    // Qty was never visited: OK raises it to the minimum and says so first.
                    auto* ok = testsupport::standardButton(line, QDialogButtonBox::Ok);
                    ok->click();
                    QVERIFY(line->isVisible());
                    QCOMPARE(line->findChild<QLineEdit*>("quantity")->text(), QString("3"));
                    ok->click();
                });
                buttonOf(form, "parts")->click();
                QCOMPARE(lines->rowCount(), 2);
                QVERIFY(!lines->item(1, 0)->icon().isNull()); // the hazard mark
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            auto* list = browse->findChild<QTableWidget*>("list");
            // The finalised order from the earlier slot plus the one just inserted.
            QCOMPARE(list->rowCount(), 2);
            // The open order is marked for attention, the finalised one is marked as unsent.
            QVERIFY(!list->item(1, 0)->icon().isNull());
            QVERIFY(list->item(0, 0)->icon().isNull());
            QVERIFY(!list->item(0, 3)->icon().isNull());
            buttonOf(browse, "close")->click();
        });
        // runList passes the price path and the tagged code as separate arguments.
        coreui::ProcedureRegistry::instance().runList("BrowseORH_FILE", &frame, {m_path, "HZ-1"});
        core::TableContext context;
        core::OpenedTable<documents::LineRecord> lines(context, core::systemTableName("ORL_FILE"),
                                                       documents::orlLayout());
        QCOMPARE(lines.records(), 3);
    }
};

} // namespace

// Creates the QApplication that the dialogs need, then runs the slots in order.
QTEST_MAIN(QuickOrdersTest)
#include "quick_orders_test.moc"
