// Undo of an import from the windows: the list of imports, Undo, and the question
// for an import that did not finish when the price file opens.
#ifndef Q_MOC_RUN
#include "frame/startup.h"
#include "import/engine/import_log.h"
#include "import/engine/import_run.h"
#include "import/engine/run_lock.h"
#include "pricefile/price_file.h"
#endif
#include "import/ui/price_jumps_window.h"
#include "import/ui/undo_import_window.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QTest>
#include <fstream>

namespace {

// Test fixture whose slots all share one temporary directory and the price file SHOP.TPS made in
// initTestCase. QtTest runs the slots in the order they are declared, so each test starts from the
// catalogue and import log that the earlier tests left behind.
class UndoImportTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    QString m_priceFile;

    // Opens a fresh context and price file on every call and walks CAT in K_CODE order, giving
    // "CODE=DESC" strings. Comparing two of these lists shows whether an import or an undo changed
    // the catalogue.
    std::vector<std::string> codes() {
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        std::vector<std::string> all;
        file.CAT.setKey(file.CAT.key("K_CODE"));
        while (file.CAT.next())
            all.push_back(file.CAT.record.CODE + "=" + file.CAT.record.DESC);
        return all;
    }
    void importList() {
        // Two fixed-width CRLF records: the code fills columns 1 to 10 and the description starts
        // at column 11, matching the two sources declared below.
        const std::string list = m_dir.file("list.txt");
        std::ofstream(list, std::ios::binary) << "A1        New A1\r\nZ9        Brand new\r\n";
        import::ImportMap map;
        // Source 1 is the code and source 2 the description, each 10 wide. Each run leaves A1
        // changed and Z9 added, which is why undoing it reports one part deleted and one part put
        // back.
        map.sources = {{1, "", "A", 1, 10}, {2, "", "A", 11, 10}};
        map.map(1, 1);
        map.map(2, 2);
        import::FlatSource source(list, import::EndOfRecord::CrLf, false, map.sources);
        // Any failure here is recorded by QVERIFY in this helper, and only this helper returns;
        // the calling test carries on.
        QVERIFY(import::runImport(m_priceFile.toStdString(), source, map, {}, {}).status.ok());
    }

private slots:
    void initTestCase() {
        // StartupSteps is left empty, so startup runs without any interactive steps.
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        // The catalogue starts with A1 "Old A1" as its only part, so every import of list.txt both
        // changes a part and adds one.
        m_priceFile = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        file.CAT.record.CODE = "A1";
        file.CAT.record.DESC = "Old A1";
        QVERIFY(file.CAT.add().ok());
    }

    void theUndoWindowPutsBackTheHighlightedImport() {
        const auto before = codes();
        importList();
        QVERIFY(codes() != before);
        runtime::ScriptedPresenter presenter;
        importui::UndoImportWindow window(m_priceFile);
        window.show();
        // This is the first import in the price file, so the list has exactly one row.
        QCOMPARE(window.list()->rowCount(), 1);
        QCOMPARE(window.list()->item(0, 1)->text(), QString("completed"));
        // Asked first, naming the import and the price file; No leaves it as it is.
        QTest::mouseClick(window.findChild<QPushButton*>("undo"), Qt::LeftButton);
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        const QString question = QString::fromStdString(presenter.shown()[0].text);
        QVERIFY2(question.startsWith("Undo import 1 of ") && question.contains("list.txt") &&
                     question.contains("into SHOP.TPS?") &&
                     question.contains("The 1 parts it added"),
                 qPrintable(question));
        QVERIFY(codes() != before);
        QCOMPARE(window.list()->item(0, 1)->text(), QString("completed"));
        // The scripted answer must be queued before the click, because the presenter answers the
        // question the click raises.
        presenter.answerNext(runtime::Yes);
        QTest::mouseClick(window.findChild<QPushButton*>("undo"), Qt::LeftButton);
        QCOMPARE(codes(), before);
        // Once the undo succeeds, the window refreshes the row's state in place without being
        // reopened.
        QCOMPARE(window.list()->item(0, 1)->text(), QString("undone"));
        QCOMPARE(presenter.shown().back().text,
                 std::string("Import 1 undone: 1 parts deleted, 1 parts put back."));
    }

    void anImportThatDidNotFinishIsOfferedForUndo() {
        const auto before = codes();
        importList();
        // As if the program had been killed in the middle of the import.
        const auto unfinish = [this] {
            core::TableContext context;
            core::OpenedTable<import::ImpLogRecord> log(
                context, core::joinTableName(m_priceFile.toStdString(), "IMP_LOG"),
                import::impLogLayout());
            log.setKey(log.key("K_ID"));
            QVERIFY(log.previous().ok());
            log.record.STATE = "running";
            log.record.STATION = QSysInfo::machineHostName().toStdString();
            QVERIFY(log.put().ok());
        };
        unfinish();
        runtime::ScriptedPresenter presenter;
        presenter.answerNext(runtime::No); // keep it
        // Called with a null parent, the check still raises its question through the presenter,
        // and the presenter's answer decides what happens to the import.
        importui::checkUnfinishedImport(m_priceFile, nullptr);
        QCOMPARE(QString::fromStdString(presenter.shown().back().title),
                 QString("Import Not Finished"));
        QVERIFY(codes() != before);
        // Answering No is remembered, so a second check on the same import raises no second
        // question.
        importui::checkUnfinishedImport(m_priceFile, nullptr); // asked once only
        QCOMPARE(presenter.shown().size(), std::size_t(1));
        // Marking the row as running again makes it eligible to be offered once more, this time to
        // be undone.
        unfinish();
        presenter.answerNext(runtime::Yes); // undo it
        importui::checkUnfinishedImport(m_priceFile, nullptr);
        QCOMPARE(codes(), before);
    }
    void priceChangesListWhatTheHighlightedImportMoved() {
        {
            core::TableContext context;
            core::PriceFile file(context, m_priceFile.toStdString());
            file.CAT.record.CODE = "A1";
            QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
            file.CAT.record.LIST = 10;
            QVERIFY(file.CAT.put().ok());
        }
        const std::string list = m_dir.file("prices.txt");
        std::ofstream(list, std::ios::binary) << "A1        New A1       12.50\r\n";
        import::ImportMap map;
        // Source 3 is columns 21 to 28, holding "12.50", and it is mapped to target 9. Source 2 is
        // declared but left unmapped, so A1's description is not written.
        map.sources = {{1, "", "A", 1, 10}, {2, "", "A", 11, 10}, {3, "", "A", 21, 8}};
        map.map(1, 1);
        map.map(3, 9);
        import::FlatSource source(list, import::EndOfRecord::CrLf, false, map.sources);
        QVERIFY(import::runImport(m_priceFile.toStdString(), source, map, {}, {}).status.ok());

        importui::UndoImportWindow window(m_priceFile);
        window.show();
        window.list()->selectRow(0);
        QStringList cells;
        int aboveThirty = -1;
        // The price-changes window opens modally and blocks the click, so its checks are queued
        // here to run inside it.
        testsupport::onNextModal([&](QDialog* dialog) {
            auto* jumps = dynamic_cast<importui::PriceJumpsWindow*>(dialog);
            QVERIFY(jumps);
            // With a 10% threshold, A1's rise from 10.00 to 12.50 is listed: 12.50 / 10.00 = 1.25,
            // which is shown as 25.00.
            jumps->percent()->setValue(10);
            for (int column = 0; column < 5; ++column)
                cells << jumps->list()->item(0, column)->text();
            // A 25% rise is below a 30% threshold, so the list empties; the rejected dialog then
            // lets the click return.
            jumps->percent()->setValue(30);
            aboveThirty = jumps->list()->rowCount();
            jumps->reject();
        });
        QTest::mouseClick(testsupport::buttonOf(&window, "priceChanges"), Qt::LeftButton);
        QCOMPARE(cells, QStringList({"A1", "List", "10.00", "12.50", "25.00"}));
        QCOMPARE(aboveThirty, 0);
    }

    // An import whose run still holds its lock (another process, or a run in this one)
    // is shown running, is not asked about and is not undone; once its run has ended
    // it is "interrupted", and an undo that stopped half way is "part-undone".
    void anImportStillRunningIsNeitherOfferedNorUndone() {
        importList();
        const auto imported = codes();
        core::TableContext context;
        core::OpenedTable<import::ImpLogRecord> log(
            context, core::joinTableName(m_priceFile.toStdString(), "IMP_LOG"),
            import::impLogLayout());
        // Uses the same steps as unfinish in the earlier test: the newest log row is made
        // "running" on this host.
        log.setKey(log.key("K_ID"));
        QVERIFY(log.previous().ok());
        log.record.STATE = "running";
        log.record.STATION = QSysInfo::machineHostName().toStdString();
        QVERIFY(log.put().ok());
        import::RunLock running;
        // Holding the run lock for this log ID makes the import count as still running, and not as
        // merely left "running" in the log.
        QVERIFY(running.take(m_priceFile.toStdString(), log.record.ID));

        runtime::ScriptedPresenter presenter;
        importui::checkUnfinishedImport(m_priceFile, nullptr);
        // Because the lock is held, the startup check raises no question at all.
        QVERIFY(presenter.shown().empty());
        {
            importui::UndoImportWindow window(m_priceFile);
            QCOMPARE(window.list()->item(0, 1)->text(), QString("running"));
            presenter.answerNext(runtime::Yes);
            window.undoHighlighted();
            // Two messages are shown, and the last one refuses the undo; the catalogue keeps what
            // the import wrote.
            QCOMPARE(presenter.shown().size(), std::size_t(2));
            QVERIFY(
                QString::fromStdString(presenter.shown().back().text).contains("is still running"));
            QCOMPARE(codes(), imported);
        }
        // Once the lock is released, the window reads the state from the log alone.
        running.release();
        log.record.STATE = "undoing";
        QVERIFY(log.put().ok());
        {
            importui::UndoImportWindow window(m_priceFile);
            QCOMPARE(window.list()->item(0, 1)->text(), QString("part-undone"));
        }
        // "running" with no lock held is shown as "interrupted", and that row can be undone.
        log.record.STATE = "running";
        QVERIFY(log.put().ok());
        importui::UndoImportWindow window(m_priceFile);
        QCOMPARE(window.list()->item(0, 1)->text(), QString("interrupted"));
        presenter.answerNext(runtime::Yes);
        window.undoHighlighted();
        QCOMPARE(window.list()->item(0, 1)->text(), QString("undone"));
        // The comparison is only against the imported catalogue, since the other tests' imports
        // and undos also shape what undo restores.
        QVERIFY(codes() != imported);
    }
};

} // namespace

QTEST_MAIN(UndoImportTest)
#include "undo_import_test.moc"
