// The Quilex and Partbook windows driven by their buttons: a catalogue made into the
// price file of its name, the overwrite question answered both ways, and a file of
// the wrong kind refused with the window left open.
#ifndef Q_MOC_RUN
#include "frame/startup.h"
#include "import/suppliers/catalogue_build.h"
#include "import/suppliers/supplier_catalogue_tables.h"
#include "pricefile/price_file.h"
#endif
#include "import/ui/catalogue_import_window.h"
#include "runtime/messages.h"
#include "support/temp_dir.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace {

// initTestCase builds one Quilex catalogue, STOCK.TPS, holding three parts, and both tests read it
// through m_catalogue; the price file made from it is expected at DATA/STOCK.TPS under the temp
// dir.
class CatalogueImportTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    std::string m_catalogue;

    // Opens the price file in a context of its own and returns how many records its CAT table
    // holds, so a count can be taken between windows.
    std::int64_t parts(const std::string& priceFile) {
        core::TableContext context;
        core::PriceFile file(context, priceFile);
        return file.CAT.records();
    }
    // Does what a user does: shows the window, types the path into the catalogueFile field and
    // clicks ok; an empty path is allowed and must bring up REQUIRED FIELD.
    void importWith(importui::CatalogueImportWindow& window, const std::string& file) {
        window.show();
        window.findChild<QLineEdit*>("catalogueFile")->setText(QString::fromStdString(file));
        QTest::mouseClick(window.findChild<QPushButton*>("ok"), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // The data path is not where new price files go.
        std::filesystem::create_directories(m_dir.file("shared"));
        // The DATAPATH written here points at "shared", yet the test expects the price file under
        // DATA.
        std::ofstream(m_dir.file("pricedex.ini"))
            << "[DATA]\nDATAPATH=" << m_dir.file("shared") << "\n";
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        m_catalogue = m_dir.file("STOCK.TPS");
        std::shared_ptr<store::DataFile> file;
        // The catalogue is a data file with every Quilex table created, then three qlxct records,
        // W-1 to W-3, all with DIS_CODE "AB".
        QVERIFY(store::DataFile::create(m_catalogue, file).ok());
        for (const store::TableSpec* spec : import::quilexTableSpecs())
            QVERIFY(file->createTable(*spec).ok());
        store::RecordTable<import::QlxctRecord> parts(file, import::qlxctLayout());
        for (const char* code : {"W-1", "W-2", "W-3"}) {
            // The buffer is cleared before each record so no field of the previous part carries
            // over into the next add.
            parts.clear();
            parts.record.CODE = code;
            parts.record.DIS_CODE = "AB";
            QVERIFY(parts.add().ok());
        }
    }

    void okMakesThePriceFileAndAsksBeforeReplacingIt() {
        runtime::ScriptedPresenter messages;
        const std::string priceFile = m_dir.file("DATA/STOCK.TPS");
        {
            importui::CatalogueImportWindow window(import::CatalogueKind::Quilex);
            QCOMPARE(window.windowTitle(), QString("Quilex Import Selection"));
            // The empty path comes first in the same window, so the window must still accept the
            // real path after the REQUIRED FIELD message.
            importWith(window, "");
            QCOMPARE(messages.shown().back().title, std::string("REQUIRED FIELD"));
            importWith(window, m_catalogue);
            QCOMPARE(window.result(), int(QDialog::Accepted));
            QCOMPARE(window.importedInto(), QString::fromStdString(priceFile));
            QCOMPARE(import::catalogueTarget(m_catalogue), priceFile);
            QCOMPARE(messages.shown().back().title, std::string("Process Completed"));
        }
        // The scope has ended and the window is gone; all three catalogue parts are now in the
        // price file.
        QCOMPARE(parts(priceFile), std::int64_t{3});
        // Cancel to the warning: the window closes and the price file stays.
        {
            // A fourth part, KEEP, tells keeping apart from replacing: Cancel must leave 3 + 1 =
            // 4, and Ignore must bring the count back to 3.
            core::TableContext context;
            core::PriceFile file(context, priceFile);
            file.CAT.clear();
            file.CAT.record.CODE = "KEEP";
            QVERIFY(file.CAT.add().ok());
        }
        importui::CatalogueImportWindow again(import::CatalogueKind::Quilex);
        // answerNext queues the reply to the next question, so it is set before the click that
        // asks it; rfind(..., 0) == 0 checks the warning text by its start only.
        messages.answerNext(runtime::Cancel);
        importWith(again, m_catalogue);
        QVERIFY(messages.shown().back().text.rfind("Warning STOCK.TPS Already Exists", 0) == 0);
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QCOMPARE(parts(priceFile), std::int64_t{4});
        // Ignore: the parts are the catalogue's again.
        importui::CatalogueImportWindow replace(import::CatalogueKind::Quilex);
        messages.answerNext(runtime::Ignore);
        importWith(replace, m_catalogue);
        QCOMPARE(parts(priceFile), std::int64_t{3});
    }

    void aFileOfAnotherKindKeepsTheWindowOpen() {
        runtime::ScriptedPresenter messages;
        // A Partbook window given a Quilex catalogue must answer File Error, stay visible, and
        // leave no STOCK.TPS.part beside the target.
        importui::CatalogueImportWindow window(import::CatalogueKind::Partbook);
        QCOMPARE(window.windowTitle(), QString("Partbook File To Import From"));
        importWith(window, m_catalogue);
        QCOMPARE(messages.shown().back().title, std::string("File Error"));
        QVERIFY(window.isVisible());
        QVERIFY(!std::filesystem::exists(m_dir.file("DATA/STOCK.TPS.part")));
    }
};

} // namespace

QTEST_MAIN(CatalogueImportTest)
#include "catalogue_import_test.moc"
