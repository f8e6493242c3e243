// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "documents/document_numbers.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/ui/contact_windows.h"
#include "documents/ui/estimate_windows.h"
#include "frame/startup.h"
#include "linked/link_table.h"
#include "linked/linked_file_set.h"
#include "linked_demo.h"
#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "reports/ui/print_procedures.h"
#include "runtime/ini_file.h"
#endif
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Every test here works on the same temporary folder and price file. Records one test leaves
// behind, such as the finalised estimate, are still there for the tests after it.
class EstimateWindowsTest : public QObject {
    Q_OBJECT
private:
    // Temporary folder that holds the document tables and SHOP.TPS for every test in this class.
    testsupport::TempDir m_dir;
    // Full path of SHOP.TPS, handed to each procedure as the price file to work on.
    QString m_path;

private slots:
    void initTestCase() {
        // The extra startup step is linked::ensureLinkRecords. The transfer test later expects
        // LNK_FILE to hold record 103.
        testsupport::startDocumentFolder(m_dir, {linked::ensureLinkRecords});
        // Registers the procedures these tests open by name, along with those the opened windows
        // call in turn.
        coreui::registerCatalogueProcedures();
        documentsui::registerContactProcedures();
        documentsui::registerEstimateWindows();
        reportsui::registerPrintProcedures();
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        // One tax record with a rate of 10. This is what later gives a tax of 18.0 on a line total
        // of 198.00.
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        QVERIFY(file.TAX.add().ok());
        // Starts from a default CatRecord so that fields not set below keep their defaults.
        file.CAT.record = core::CatRecord{};
        file.CAT.record.CODE = "FLT-1";
        file.CAT.record.DESC = "OIL FILTER";
        // These are the catalogue prices; the line dialog below types its own unit price of 110
        // over them.
        file.CAT.record.LIST = 100;
        file.CAT.record.COST = 60;
        QVERIFY(file.CAT.add().ok());
    }

    void aNewEstimateTakesTaggedPartsAndATypedLineThenIsOnlyViewedOnceFinalised() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        // Each handler is queued before the call that opens its dialog, because a modal dialog
        // only returns once it closes. The nested handlers follow the same order inside each
        // dialog.
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Estimates"));
            onNextModal([](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Update Estimate Record"));
                auto* lines = form->findChild<QTableWidget*>("lines");
                // Imports FLT-1, the one tagged code passed to runList below, as the form's first
                // line.
                buttonOf(form, "importTagged")->click();
                QCOMPARE(lines->rowCount(), 1);
                onNextModal([](QDialog* line) {
                    QCOMPARE(line->windowTitle(), QString("Adding a Part to ESTIMATE"));
                    auto* code = line->findChild<QLineEdit*>("code");
                    code->setText("FLT-1");
                    // Emitting editingFinished by hand runs the code lookup, which fills in the
                    // description, without needing keyboard focus.
                    emit code->editingFinished();
                    QCOMPARE(line->findChild<QLineEdit*>("desc")->text(), QString("OIL FILTER"));
                    auto* unit = line->findChild<QLineEdit*>("unit");
                    unit->setText("110");
                    // Marks the price as edited, so the form treats 110 as a typed price and not
                    // as the one the lookup filled in.
                    unit->setModified(true);
                    emit unit->editingFinished();
                    line->findChild<QLineEdit*>("quantity")->setText("2");
                    line->findChild<QLineEdit*>("discount")->setText("10");
                    emit line->findChild<QLineEdit*>("discount")->editingFinished();
                    // 110 times 2 is 220, and the 10 percent discount brings it to 198.00.
                    QCOMPARE(line->findChild<QLabel*>("total")->text().trimmed(),
                             QString("198.00"));
                    testsupport::clickOk(line);
                });
                // The handler above answers the line dialog this click opens. After its OK the
                // form holds two lines: the imported one and the typed one.
                buttonOf(form, "parts")->click();
                QCOMPARE(lines->rowCount(), 2);
                // Finalising before OK is what the stored header must reflect as STATUS 1 once
                // runList returns.
                buttonOf(form, "finalise")->click();
                testsupport::clickOk(form);
            });
            // Insert opens the form handled above; afterwards the list shows the single new
            // estimate.
            buttonOf(browse, "insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            onNextModal([](QDialog* form) {
                // Reopened through change, the finalised estimate must be read-only: the date is
                // locked, the parts button is hidden and a "View ONLY mode" label is shown.
                QVERIFY(form->findChild<QLineEdit*>("date")->isReadOnly());
                QVERIFY(!buttonOf(form, "parts")->isVisible());
                bool viewOnly = false;
                // Any label carrying that text passes, wherever it sits in the form.
                for (auto* label : form->findChildren<QLabel*>())
                    viewOnly = viewOnly || label->text() == "View ONLY mode";
                QVERIFY(viewOnly);
                testsupport::standardButton(form, QDialogButtonBox::Cancel)->click();
            });
            buttonOf(browse, "change")->click();
            buttonOf(browse, "close")->click();
        });
        // The whole scripted exchange above runs inside this call; the second list entry is the
        // tagged code.
        coreui::ProcedureRegistry::instance().runList("BrowseEstimates", &frame, {m_path, "FLT-1"});
        core::TableContext context;
        core::OpenedTable<documents::EshRecord> estimates(
            context, core::systemTableName("ESH_FILE"), documents::eshLayout());
        // Reads from the start in K_ID order. This test runs first on fresh tables, so the first
        // header is the estimate just made.
        estimates.setKey(estimates.key("K_ID"));
        QVERIFY(estimates.next().ok());
        QCOMPARE(estimates.record.STATUS, 1);
        core::OpenedTable<documents::LineRecord> lines(context, core::systemTableName("ESL_FILE"),
                                                       documents::eslLayout());
        // Two line records: the imported FLT-1 and the typed one.
        QCOMPARE(lines.records(), 2);
        lines.setKey(lines.key("K_ID"));
        QVERIFY(lines.next().ok());
        // The second line in K_ID order is the typed one, with a total of 198.00 and a tax of 198
        // × 10 / 100 = 18.
        QVERIFY(lines.next().ok());
        QCOMPARE(lines.record.TOTAL, 198.0);
        // The tax comes from a percentage, so it is compared within 1e-9; the total is compared
        // exactly.
        QVERIFY(std::abs(lines.record.TAX - 18.0) < 1e-9);
    }

    void aCancelledNewEstimateLeavesNeitherItselfNorItsLines() {
        runtime::ScriptedPresenter presenter;
        core::TableContext context;
        core::OpenedTable<documents::EshRecord> estimates(
            context, core::systemTableName("ESH_FILE"), documents::eshLayout());
        core::OpenedTable<documents::LineRecord> lines(context, core::systemTableName("ESL_FILE"),
                                                       documents::eslLayout());
        // Counts are taken before the form opens, so the check below holds whatever earlier tests
        // left in these tables.
        const auto headersBefore = estimates.records(), linesBefore = lines.records();
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                // Imports one line, so Cancel has a line to take back as well as the header.
                buttonOf(form, "importTagged")->click();
                QCOMPARE(form->findChild<QTableWidget*>("lines")->rowCount(), 1);
                testsupport::standardButton(form, QDialogButtonBox::Cancel)->click();
            });
            buttonOf(browse, "insert")->click();
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().runList("BrowseEstimates", &frame, {m_path, "FLT-1"});
        // Both counts must equal the earlier ones: cancelling a new estimate leaves neither a
        // header nor lines.
        QCOMPARE(estimates.records(), headersBefore);
        QCOMPARE(lines.records(), linesBefore);
    }

    void thePriceListOptionsComeFromTheSettingsAndCancelPrintsNothing() {
        // Saves the settings the Print Options dialog should load, Sell2 off and Cost on, before
        // the procedure runs.
        runtime::IniFile ini(core::appPaths().programIni);
        ini.set("PrintOptions", "Sell2", "0");
        ini.set("PrintOptions", "Cost", "1");
        QVERIFY(ini.save());
        QWidget frame;
        onNextModal([](QDialog* options) {
            QCOMPARE(options->windowTitle(), QString("Print Options"));
            // The check boxes must show the saved settings when the dialog opens; column0 is
            // expected checked without any setting written here.
            QVERIFY(options->findChild<QCheckBox*>("column0")->isChecked());
            QVERIFY(!options->findChild<QCheckBox*>("column1")->isChecked());
            QVERIFY(options->findChild<QCheckBox*>("column4")->isChecked());
            testsupport::standardButton(options, QDialogButtonBox::Cancel)->click();
        });
        coreui::ProcedureRegistry::instance().run("PrintPriceList", &frame, m_path);
        // Reading the ini file afresh shows that Cancel left Sell2 as it was saved.
        QCOMPARE(runtime::IniFile(core::appPaths().programIni).get("PrintOptions", "Sell2", ""),
                 std::string("0"));
    }

    void aPriceListToAnExistingFileAsksBeforeReplacingIt() {
        // Points HOME at a folder inside the temporary directory, so SHOP.pdf is written there;
        // the old value is put back at the end.
        const QString home = QString::fromStdString(m_dir.file("home"));
        QDir().mkpath(home);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        const QString pdf = home + "/SHOP.pdf";
        // Seeds SHOP.pdf with known text, so a No answer can be told apart from a rewrite.
        const auto writeOld = [&pdf] {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("an older print\n");
        };
        const auto readAll = [&pdf] {
            QFile file(pdf);
            // A file that cannot be opened reads as empty, which fails both comparisons below.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        writeOld();
        {
            // Straight to the file, without the preview.
            core::TableContext context;
            core::OpenedTable<core::CtlRecord> ctl(context, core::systemTableName("CTL_FILE"),
                                                   core::ctlLayout());
            ctl.setKey(-1);
            QVERIFY(ctl.next().ok());
            // Padding to 50 spaces makes index 49 exist even when the stored OPTIONS string is
            // shorter.
            ctl.record.OPTIONS.resize(50, ' ');
            ctl.record.OPTIONS[49] = 'N';
            // Writes the changed control record back before the print procedure reads it.
            QVERIFY(ctl.put().ok());
        }
        QWidget frame;
        // Each call runs the print with one queued answer to the overwrite question, and expects
        // that question to be the only message shown.
        const auto printWithAnswer = [&frame, this](runtime::Button answer) {
            runtime::ScriptedPresenter presenter;
            presenter.answerNext(answer);
            onNextModal([](QDialog* options) {
                // The options dialog names the output file, which ends in SHOP.pdf under the
                // redirected HOME.
                QVERIFY(options->findChild<QLabel*>("printerName")->text().endsWith("SHOP.pdf"));
                QTest::mouseClick(testsupport::standardButton(options, QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            });
            coreui::ProcedureRegistry::instance().run("PrintPriceList", &frame, m_path);
            QCOMPARE(presenter.shown().size(), std::size_t{1});
            QVERIFY(presenter.shown()[0].text.find("SHOP.pdf already exists") != std::string::npos);
        };
        // Answering No must leave the older file byte for byte as it was.
        printWithAnswer(runtime::No);
        QCOMPARE(readAll(), QByteArray("an older print\n"));
        printWithAnswer(runtime::Yes);
        // Answering Yes replaces it with a PDF, and no *.part file may be left in the folder,
        // hidden ones included.
        QVERIFY(readAll().startsWith("%PDF-"));
        QVERIFY(QDir(home).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
        qputenv("HOME", oldHome);
    }
    // A transfer to KORVO cannot be taken back: it is asked first, naming the estimate
    // and KORVO, and says what it made.
    void theTransferToKorvoAsksFirstAndSaysWhatItMade() {
        // Builds KORVO demo data in its own folder under the temporary directory.
        const std::string korvo = testsupport::linkDataPath(m_dir.file("korvo"));
        QVERIFY(testsupport::writeKorvoDemo(korvo, 10).ok());
        // Copies link definition 103 and points it at the demo data. The same path is written to
        // the stored LNK_FILE record below, so both agree.
        linked::LnkRecord link = *linked::linkDefinition(103);
        link.DATAPATH = korvo;
        {
            core::TableContext context;
            core::OpenedTable<linked::LnkRecord> lnk(context, core::systemTableName("LNK_FILE"),
                                                     linked::lnkLayout());
            lnk.record.ID = 103;
            QVERIFY(lnk.get(lnk.key("K_ID")).ok());
            lnk.record.DATAPATH = korvo;
            QVERIFY(lnk.put().ok());
        }
        // The link must succeed before the browse runs; unlink at the end undoes it.
        QVERIFY(linked::linkTo(link));
        core::TableContext context;
        documents::EshRecord estimate;
        // Takes the next estimate number so the messages can be matched against its exact name.
        estimate.DOCNO = runtime::Decimal::fromScaled(
            documents::nextDocumentNumber(context, documents::kEstimateType), 0);
        estimate.DOCTYPE = documents::kEstimateType;
        estimate.DATE = 81000;
        estimate.CUSTID = "c2001";
        {
            core::OpenedTable<documents::EshRecord> estimates(
                context, core::systemTableName("ESH_FILE"), documents::eshLayout());
            QVERIFY(documents::addWithNextId(estimates, estimate).ok());
        }
        // The name as the messages show it, for example "Estimate 7" for number 7.
        const std::string named = "Estimate " + std::to_string(estimate.DOCNO.toScaled(0));
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([&](QDialog* browse) {
            auto* list = browse->findChild<QTableWidget*>("list");
            // Selects the last row, which is expected to be the estimate just added.
            list->selectRow(list->rowCount() - 1);
            auto* transfer = buttonOf(browse, "transfer");
            QTest::mouseClick(transfer, Qt::LeftButton);
            // With no answer queued, the first click shows only the question and no completion
            // message.
            QCOMPARE(presenter.shown().size(), std::size_t{1});
            QCOMPARE(presenter.shown()[0].title, std::string("Transfer to KORVO"));
            QVERIFY(presenter.shown()[0].text.starts_with("Transfer " + named + " to KORVO?"));
            // With Yes queued, the second click shows the question again and then the completion,
            // making three messages in all.
            presenter.answerNext(runtime::Yes);
            QTest::mouseClick(transfer, Qt::LeftButton);
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
        QCOMPARE(presenter.shown().size(), std::size_t{3});
        const QString done = QString::fromStdString(presenter.shown().back().text);
        // The completion must name the estimate and a job number with no leading zero. On a
        // mismatch the message text is printed.
        QVERIFY2(
            QRegularExpression(QString("^Process Completed\\n\\n%1 transferred to KORVO as job "
                                       "[1-9][0-9]*$")
                                   .arg(QString::fromStdString(named)))
                .match(done)
                .hasMatch(),
            qPrintable(done));
        QVERIFY(linked::unlink());
    }
};

} // namespace

QTEST_MAIN(EstimateWindowsTest)
#include "estimate_windows_test.moc"
