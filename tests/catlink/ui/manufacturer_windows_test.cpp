// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catlink/manufacturer_tables.h"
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
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

void accept(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

class ManufacturerWindowsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;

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
    void initTestCase() {
        documents::registerDeleteRules();
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{{}, {}, {documents::ensureDocumentTypes}});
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
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Links for Manufactures "));
            onNextModal([](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Update Manufacturers "));
                auto* code = form->findChild<QLineEdit*>("code");
                code->setText("KAWAS"); // its first 3 characters name a manufacturer
                emit code->editingFinished();
                QCOMPARE(form->findChild<QLabel*>("psmName")->text(), QString("KAWASAKI"));
                auto* name = form->findChild<QLineEdit*>("name");
                name->setText("NOBODY");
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
                accept(form);
            });
            buttonOf(browse, "insert")->click();
            onNextModal([](QDialog* form) {
                form->findChild<QLineEdit*>("code")->setText("HOND");
                accept(form);
            });
            buttonOf(browse, "insert")->click();
            onNextModal([](QDialog* form) {
                form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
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

    void aManufacturerCodeIsUnique() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Manufacturers"));
            onNextModal([&presenter](QDialog* form) {
                form->findChild<QLineEdit*>("code")->setText("HON");
                form->findChild<QLineEdit*>("name")->setText("ANOTHER HONDA");
                accept(form);
                QVERIFY(!presenter.shown().empty());
                QVERIFY(form->isVisible()); // refused: the form stays open
                form->findChild<QLineEdit*>("code")->setText("SUZ");
                accept(form);
            });
            buttonOf(browse, "insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 3);
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowsePSM_File", &frame);
    }
};

} // namespace

QTEST_MAIN(ManufacturerWindowsTest)
#include "manufacturer_windows_test.moc"
