// The delivery window driven by its buttons: a zipped delivery imported into a price
// file, the next disk offered, and a missing target refused.
#ifndef Q_MOC_RUN
#include "frame/startup.h"
#include "pricefile/price_file.h"
#endif
#include "import/ui/delivery_selection.h"
#include "runtime/messages.h"
#include "support/opea_files.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>

namespace {

// initTestCase makes the price file SHOP.TPS and WINDOWS.ZIP, which holds an OPEA data file and
// its notes file. Later tests reuse both, and the zip is built with the shell's zip command.
class DeliverySelectionTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    QString m_priceFile;

    // Looks the part up by the K_CODE key and returns DESC and NOTES joined by "|", so one
    // comparison checks both fields; a failed get gives "missing".
    std::string part(const std::string& code) {
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        file.CAT.record.CODE = code;
        if (!file.CAT.get(file.CAT.key("K_CODE")).ok()) return "missing";
        return file.CAT.record.DESC + "|" + file.CAT.record.NOTES;
    }
    void click(QWidget& window, const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        m_priceFile = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        // The data record has code "W 1" and the note is for "W1"; only with spaces removed do the
        // two meet on one part.
        std::ofstream(m_dir.file("WINDOW.DAT"), std::ios::binary)
            << testsupport::crlfLines({testsupport::opeaRecord("W 1", "Window part", "100", "2")});
        std::ofstream(m_dir.file("WINDOW.TXT"), std::ios::binary)
            << testsupport::crlfLines({testsupport::opeaNote("W1", "from the window")});
        // Both files are zipped into WINDOWS.ZIP and the loose copies are deleted, so the import
        // can only take them from the zip; a 0 result means the shell command succeeded.
        QCOMPARE(testsupport::runCommand("cd '" + m_dir.path().string() +
                                         "' && zip -q WINDOWS.ZIP WINDOW.DAT WINDOW.TXT && "
                                         "rm WINDOW.DAT WINDOW.TXT"),
                 0);
    }

    void okImportsTheDeliveryAndOffersTheNextDisk() {
        runtime::ScriptedPresenter messages;
        // The reply is queued before the window opens, because the "Import Another Disk/File"
        // question comes up during the ok click.
        messages.answerNext(runtime::Yes); // another disk
        importui::DeliverySelection window(import::DeliveryMode::Opea, m_priceFile);
        window.show();
        QCOMPARE(window.windowTitle(), QString("OPEA Import Data File Selection"));
        auto* from = window.findChild<QLineEdit*>("importFrom");
        from->setText(QString::fromStdString(m_dir.file("WINDOWS.ZIP")));
        auto* removeSpaces = window.findChild<QCheckBox*>("removeSpaces");
        // The click lands 8 pixels in from the left at half height, and the next line confirms
        // that it really ticked the box.
        QTest::mouseClick(removeSpaces, Qt::LeftButton, {}, QPoint(8, removeSpaces->height() / 2));
        QVERIFY(removeSpaces->isChecked());
        click(window, "ok");
        // "W 1" was stored as W1 with its spaces removed, so the note written for W1 joined it.
        QCOMPARE(part("W1"), std::string("Window part|from the window"));
        QCOMPARE(messages.shown().back().text, std::string("Import Another Disk/File"));
        // Yes: the window waits for the next disk, its selection buttons back.
        QVERIFY(window.isVisible());
        // After Yes, ok is offered again and cancelImport is hidden, ready for the next disk.
        QVERIFY(window.findChild<QPushButton*>("ok")->isVisible());
        QVERIFY(!window.findChild<QPushButton*>("cancelImport")->isVisible());
        QCOMPARE(window.importedInto(), m_priceFile);
        // The window reports progress and counts: one record read and that one added.
        QCOMPARE(window.findChild<QLabel*>("percent")->text(), QString("100% Completed"));
        QCOMPARE(window.findChild<QLabel*>("status")->text(),
                 QString("Import Completed: read 1 added 1 replaced 0 skipped 0"));

        // The source is back to the first removable medium: none on this machine.
        QCOMPARE(from->text(), QString());
        // The second run uses the same zip; answering No closes the window as Accepted.
        from->setText(QString::fromStdString(m_dir.file("WINDOWS.ZIP")));
        messages.answerNext(runtime::No);
        click(window, "ok");
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void theElectroluxWindowImportsItsTextFilesFromAZip() {
        runtime::ScriptedPresenter messages;
        messages.answerNext(runtime::No);
        // The fixed-width record is built from padded pieces: the code takes 4 + 15 = 19 columns
        // and the description 14 + 27 = 41, followed by "A", "1995", 9 spaces and "1100".
        const std::string record = "E-55" + std::string(15, ' ') + "CHAIN SAW FILE" +
                                   std::string(27, ' ') + "A" + "1995" + std::string(9, ' ') +
                                   "1100";
        std::ofstream(m_dir.file("ELUX.TXT"), std::ios::binary) << testsupport::crlfLines({record});
        QCOMPARE(testsupport::runCommand("cd '" + m_dir.path().string() +
                                         "' && zip -q ELUX.ZIP ELUX.TXT && rm ELUX.TXT"),
                 0);
        importui::DeliverySelection window(import::DeliveryMode::Electrolux, m_priceFile);
        window.show();
        QCOMPARE(window.windowTitle(), QString("Electrolux Import Data File Selection"));
        window.findChild<QLineEdit*>("importFrom")
            ->setText(QString::fromStdString(m_dir.file("ELUX.ZIP")));
        click(window, "ok");
        // The Electrolux zip has no notes, so NOTES is empty and the result ends with the pipe.
        QCOMPARE(part("E-55"), std::string("CHAIN SAW FILE|"));
        QCOMPARE(window.findChild<QLabel*>("status")->text(),
                 QString("Import Completed: read 1 added 1 replaced 0 skipped 0"));
    }

    void aMissingTargetOrSourceKeepsTheWindowOpen() {
        runtime::ScriptedPresenter messages;
        // No target is given, so the first ok must ask for one; at(0) and at(1) pin the order of
        // the two messages.
        importui::DeliverySelection window(import::DeliveryMode::Opea, QString());
        window.show();
        window.findChild<QLineEdit*>("importFrom")
            ->setText(QString::fromStdString(m_dir.file("WINDOWS.ZIP")));
        click(window, "ok");
        QCOMPARE(messages.shown().at(0).title, std::string("REQUIRED FIELD"));
        QCOMPARE(messages.shown().at(0).text, std::string("Please Select A File to Import Into"));
        // With a target set, a source that does not exist gives FILE ERROR instead.
        window.findChild<QLineEdit*>("importInto")->setText(m_priceFile);
        window.findChild<QLineEdit*>("importFrom")
            ->setText(QString::fromStdString(m_dir.file("NOTHING.DAT")));
        click(window, "ok");
        QCOMPARE(messages.shown().at(1).title, std::string("FILE ERROR"));
        QVERIFY(window.isVisible());
        // Nothing was imported, so importedInto stays empty and the window stays open.
        QVERIFY(window.importedInto().isEmpty());
    }
};

} // namespace

QTEST_MAIN(DeliverySelectionTest)
#include "delivery_selection_test.moc"
