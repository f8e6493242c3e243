// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "catalogue/catalogue_browser.h"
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
#include <filesystem>
#include <functional>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Selects the row of the list whose first column reads `text`.
void selectRow(QTableWidget* list, const QString& text) {
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->item(r, 0)->text() == text) return list->selectRow(r);
    qFatal("no row %s", qPrintable(text));
}

class LinkedWindowsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    std::string m_korvo;
    QString m_priceFile;

    std::int32_t linkedId() { return core::readControlRecord()->LINKED_ID; }
    linked::LnkRecord definition(std::int32_t id) { return *linked::linkDefinition(id); }

private slots:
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
        for (int i = 0; i < 2 && stock->table().next(); ++i) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE =
                QString::fromStdString(stock->text("CODE")).toUpper().toStdString();
            file.CAT.record.DESC = "LINKED PART";
            file.CAT.record.LIST = 10;
            QVERIFY(file.CAT.add().ok());
        }
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = "NEW-ONE";
        file.CAT.record.DESC = "NOT IN STOCK YET";
        file.CAT.record.LIST = 20;
        QVERIFY(file.CAT.add().ok());
    }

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
            onNextModal([this](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Changing a LNK_File Record"));
                QVERIFY(form->findChild<QCheckBox*>("owriteSubGroup")->isEnabled());
                form->findChild<QLineEdit*>("dataPath")->setText(QString::fromStdString(m_korvo));
                form->findChild<QLineEdit*>("stockName")->setText("OTHER.TPS");
                form->findChild<QCheckBox*>("owriteSell2")->setChecked(true);
                form->findChild<QCheckBox*>("owriteBarcode")->setChecked(true);
                form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            buttonOf(browse, "change")->click();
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
            QVERIFY(!list->item(list->currentRow(), 0)->icon().isNull());
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseLNK_File", &frame);
        const linked::LnkRecord korvo = definition(103);
        QCOMPARE(korvo.STOCKNAME, std::string("KVSTOCK.TPS"));
        QCOMPARE(korvo.DATAPATH, m_korvo + "/");
        QCOMPARE(korvo.OWRITE_SELL2, 1);
        QCOMPARE(runtime::IniFile(m_dir.file("pricedex.ini")).get("Main", "Update_Barcodes"),
                 std::string("1"));
    }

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
        std::filesystem::rename(m_korvo + "/KVSTOCK.TPS", m_korvo + "/KVSTOCK.OLD");
        QVERIFY(linked::linkTo(definition(103)) == false);
        std::filesystem::rename(m_korvo + "/KVSTOCK.OLD", m_korvo + "/KVSTOCK.TPS");
        QVERIFY(linked::linkTo(definition(103)));
        std::filesystem::rename(m_korvo + "/KVSTOCK.TPS", m_korvo + "/KVSTOCK.OLD");
        window->showPage();
        QVERIFY(!group->isVisible());
        QCOMPARE(linkedId(), 100);
        std::filesystem::rename(m_korvo + "/KVSTOCK.OLD", m_korvo + "/KVSTOCK.TPS");
    }

    void cancellingTheStockDefaultsWithNoTouchesNoLinkedFile() {
        QVERIFY(linked::linkTo(definition(103)));
        runtime::ScriptedPresenter presenter;
        presenter.answerNext(runtime::No);
        const auto stockFile = m_korvo + "/KVSTOCK.TPS";
        const auto before = std::filesystem::last_write_time(stockFile);
        QWidget parent;
        onNextModal([](QDialog* defaults) {
            QCOMPARE(defaults->windowTitle(), QString("KORVO Stock Defaults"));
            QCOMPARE(defaults->findChild<QComboBox*>("group")->currentText(), QString("SHOP"));
            buttonOf(defaults, "cancel")->click();
        });
        coreui::ProcedureRegistry::instance().runList("ExportTaggedParts", &parent,
                                                      {m_priceFile, "NEW-ONE"});
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        QCOMPARE(presenter.shown()[0].text, std::string("No Group Selected - Continue"));
        QCOMPARE(std::filesystem::last_write_time(stockFile), before);
    }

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
        const auto stocked = stock->table().records();
        onNextModal([](QDialog* defaults) {
            QVERIFY(defaults->findChild<QWidget*>("asset")->isVisible());
            defaults->findChild<QComboBox*>("group")->setEditText("G2");
            buttonOf(defaults, "ok")->click();
        });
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
};

} // namespace

QTEST_MAIN(LinkedWindowsTest)
#include "linked_windows_test.moc"
