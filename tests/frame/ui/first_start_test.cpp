// The first start of an installed program from the home folder: the question for the
// shared data folder, the folder made on OK, and no question the next time.
#include "frame/ui/data_folder_dialog.h"
#include "runtime/ini_file.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <filesystem>

namespace {

class FirstStartTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    // The home folder lies inside the temporary folder, so each test here starts from a home that
    // holds nothing else.
    std::string m_home = m_dir.file("home");

private slots:
    void initTestCase() {
        std::filesystem::create_directories(m_home);
        // HOME and XDG_CONFIG_HOME both point into the temporary folder before any slot runs, so
        // anything read or written under either stays there.
        qputenv("HOME", QByteArray::fromStdString(m_home));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_home + "/.config"));
    }

    void theHomeFolderAsksOnceAndMakesTheOfferedFolder() {
        const std::string offered = m_home + "/Documents/pricedex";
        QString shown;
        // The first modal is the data folder dialog. Its handler notes the offered folder, then
        // queues a handler for the question that the OK click opens, before clicking OK. If the
        // handlers were queued in the other order, the question would find no handler waiting.
        testsupport::onNextModal([&](QDialog* dialog) {
            shown = dialog->findChild<QLineEdit*>("folder")->text();
            testsupport::onNextModal([](QDialog* question) {
                auto* box = qobject_cast<QMessageBox*>(question);
                QVERIFY(box);
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            QTest::mouseClick(testsupport::standardButton(dialog, QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        QCOMPARE(coreui::chooseStartFolder(m_home), std::optional<std::string>(offered));
        QCOMPARE(shown, QString::fromStdString(offered));
        // The ini made in the new folder names that folder as DATAPATH, with a trailing slash
        // added.
        QCOMPARE(runtime::IniFile(offered + "/pricedex.ini").get("DATA", "DATAPATH"),
                 offered + "/");
        // Remembered: the next start goes straight there.
        QCOMPARE(coreui::chooseStartFolder(m_home), std::optional<std::string>(offered));
    }

    void cancelStartsNothing() {
        // Removing the ini that the previous slot made undoes the remembered folder, so the dialog
        // is asked again. Qt Test runs slots in declaration order, and this slot relies on that.
        // Rejecting the dialog yields no folder.
        std::filesystem::remove(m_home + "/Documents/pricedex/pricedex.ini");
        testsupport::onNextModal([](QDialog* dialog) { dialog->reject(); });
        QCOMPARE(coreui::chooseStartFolder(m_home), std::nullopt);
    }
};

} // namespace

QTEST_MAIN(FirstStartTest)
#include "first_start_test.moc"
