// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/edi_suppliers.h"
#include "documents/ui/order_windows.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"
#endif
#include "forms/ui/procedure_registry.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Works on the single order 101 from supplier "1" that initTestCase stores.
class OrderSendWindowTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;

    // Rereads order 101 through a fresh context, so each call sees what the last send stored.
    documents::OrhRecord storedOrder() {
        core::TableContext context;
        core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        orders.record.DOCNO = runtime::Decimal::fromScaled(101, 0);
        orders.get(orders.key("K_DOCNO"));
        return orders.record;
    }

private slots:
    void initTestCase() {
        // Starts up on the temporary folder with only the document types step, keeping its ini
        // file under state/.
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {documents::ensureDocumentTypes}});
        documentsui::registerOrderWindows();
        // The STI folder exists but holds no dealer file yet, which is what makes the first send
        // stop.
        std::filesystem::create_directories(m_dir.file("STI"));
        core::TableContext context;
        core::OpenedTable<documents::EdiRecord> edi(context, core::systemTableName("EDI_FILE"),
                                                    documents::ediLayout());
        // The EDI record for supplier "1" points at the STI folder.
        edi.record = documents::EdiRecord{"1", m_dir.file("STI/"), "X", ".", "SND", "STIHL", ""};
        QVERIFY(edi.add().ok());
        core::OpenedTable<documents::OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        orders.record.ID = 1;
        orders.record.DOCNO = runtime::Decimal::fromScaled(101, 0);
        orders.record.DOCTYPE = documents::kOrderType;
        orders.record.SUPPID = "1";
        orders.record.DELIVERYMETHOD = "ROAD";
        // Stored as finalised and unsent, the state Send acts on.
        orders.record.STATUS = 1;
        QVERIFY(orders.add().ok());
    }

    // No dealer file: Send says so under its title and the list still marks the order
    // finalised but unsent; with the file there, Send sends it.
    void aSendThatStopsLeavesTheOrderMarkedUnsentInTheList() {
        runtime::ScriptedPresenter presenter;
        onNextModal([this, &presenter](QDialog* browse) {
            auto* list = browse->findChild<QTableWidget*>("list");
            QVERIFY(list && list->rowCount() == 1);
            // Index of the document type column, where the list draws its mark for a finalised,
            // unsent order.
            const int docType = 3;
            QVERIFY(!list->item(0, docType)->icon().isNull()); // the green dot
            QTest::mouseClick(buttonOf(browse, "send"), Qt::LeftButton);
            QCOMPARE(presenter.shown().size(), std::size_t{1});
            QCOMPARE(QString::fromStdString(presenter.shown()[0].title),
                     QString("SECURITY FILE ERROR"));
            QVERIFY(QString::fromStdString(presenter.shown()[0].text)
                        .startsWith("ORDER No. 101 was not sent: Stihl Dealer File Not Found \n"
                                    "Contact Stihl Support"));
            // After the stopped send the mark stays and TRANSMITTED is still 0.
            QVERIFY(!list->item(0, docType)->icon().isNull());
            QCOMPARE(storedOrder().TRANSMITTED, 0);
            // Saves a picture of the list in this state.
            QVERIFY(browse->grab().save(testsupport::screenshot(m_dir, "order-send-stopped.png")));

            // Writes the dealer file, so the second Send has what the first one lacked.
            std::ofstream(m_dir.file("STI/dealerfl.dbf")) << "D00042W1" << std::string(230, ' ');
            QTest::mouseClick(buttonOf(browse, "send"), Qt::LeftButton);
            // Still one message: the successful send adds none, clears the mark and stores
            // TRANSMITTED as 1.
            QCOMPARE(presenter.shown().size(), std::size_t{1});
            QVERIFY(list->item(0, docType)->icon().isNull());
            QCOMPARE(storedOrder().TRANSMITTED, 1);
            buttonOf(browse, "close")->click();
        });
        // No parent and an empty argument; the handler above runs inside this call.
        coreui::ProcedureRegistry::instance().run("BrowseORH_FILE", nullptr, "");
        // The send leaves stihl.sti in the supplier's STI folder.
        QVERIFY(std::filesystem::exists(m_dir.file("STI/stihl.sti")));
    }
};

} // namespace

QTEST_MAIN(OrderSendWindowTest)
#include "order_send_window_test.moc"
