// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "documents/document_numbers.h"
#include "documents/document_rules.h"
#include "documents/document_types.h"
#include "documents/edi_suppliers.h"
#include "documents/ui/contact_windows.h"
#include "documents/ui/edi_windows.h"
#include "frame/startup.h"
#include "pricefile/table_names.h"
#endif
#include "forms/ui/procedure_registry.h"
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// The slots run in order against one data folder, and later slots rely on records made by earlier
// ones. The customer lookup expects ACME PARTS with ID 1, and the EDI supplier's ID 2 comes after
// it.
class ContactWindowsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    core::TableContext m_context;

    // Opens the name table afresh to count its stored records, whatever any open window shows.
    long long names() {
        core::OpenedTable<documents::NamRecord> table(m_context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        return table.records();
    }

private slots:
    void initTestCase() {
        testsupport::startDocumentFolder(m_dir);
        documentsui::registerContactProcedures();
        documentsui::registerEdiWindows();
        core::OpenedTable<documents::PcdRecord> codes(m_context, core::systemTableName("PCD_FILE"),
                                                      documents::pcdLayout());
        // Two BENDIGO rows differ only by state and post code, so the city alone cannot settle the
        // post code and the state has to choose.
        for (const documents::PcdRecord& code : {documents::PcdRecord{"BENDIGO", "VIC", "3550"},
                                                 documents::PcdRecord{"BENDIGO", "NSW", "2999"},
                                                 documents::PcdRecord{"BALLARAT", "VIC", "3350"}}) {
            codes.record = code;
            QVERIFY(codes.add().ok());
        }
    }

    void aNewSupplierIsNumberedAtOnceAndItsCityFillsStateAndPostCode() {
        QWidget frame;
        // Each onNextModal handler is set up before the click that opens its dialog. The dialogs
        // run modally, so a click returns only after its handler has closed the dialog, and checks
        // placed after the click see the result.
        onNextModal([this](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse Name & Addresss"));
            // Cancelled, the stored new record goes again.
            onNextModal([this](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Adding a Name & Address Record"));
                // The record is numbered and stored as soon as the form opens, before OK is
                // pressed: ID 1 and one record.
                QCOMPARE(form->findChild<QLabel*>("id")->text(), QString("1"));
                QCOMPARE(names(), 1);
                testsupport::standardButton(form, QDialogButtonBox::Cancel)->click();
            });
            buttonOf(browse, "insert")->click();
            // Cancelling deleted the stored new record, so the table is empty again.
            QCOMPARE(names(), 0);

            onNextModal([](QDialog* form) {
                form->findChild<QLineEdit*>("name")->setText("ACME PARTS");
                form->findChild<QLineEdit*>("state")->setText("NSW");
                auto* city = form->findChild<QLineEdit*>("city");
                city->setFocus();
                QTest::keyClicks(city, "bendigo");
                // The city typed in lower case becomes BENDIGO. With state NSW chosen between the
                // two BENDIGO rows, the post code 2999 is filled in.
                emit city->editingFinished(); // the city accepted, as on leaving it
                QCOMPARE(city->text(), QString("BENDIGO"));
                QCOMPARE(form->findChild<QLineEdit*>("postCode")->text(), QString("2999"));
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            auto* list = browse->findChild<QTableWidget*>("list");
            QCOMPARE(list->rowCount(), 1);
            QCOMPARE(list->item(0, 0)->text(), QString("ACME PARTS"));
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseNAM_FILE", &frame);
        core::OpenedTable<documents::NamRecord> table(m_context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        table.setKey(table.key("K_ID"));
        QVERIFY(table.next().ok());
        // ID 1 again: the number held by the cancelled record was used for the next one.
        QCOMPARE(table.record.ID, 1);
        QCOMPARE(table.record.POSTCODE, std::string("2999"));
    }

    void aBlankStateOpensThePostCodesAndTheLookupSelects() {
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                QCOMPARE(form->windowTitle(), QString("Adding a Customer Record"));
                form->findChild<QLineEdit*>("name")->setText("WORKSHOP");
                onNextModal([](QDialog* codes) {
                    QCOMPARE(codes->windowTitle(), QString("Browse Post Codes File"));
                    auto* list = codes->findChild<QTableWidget*>("list");
                    QCOMPARE(list->item(list->currentRow(), 0)->text(), QString("BENDIGO"));
                    buttonOf(codes, "select")->click();
                });
                auto* city = form->findChild<QLineEdit*>("city");
                // With the state blank, leaving the city opens the post code browse, placed on a
                // BENDIGO row; Select then fills in the state.
                city->setText("BEN");
                emit city->editingFinished();
                QCOMPARE(form->findChild<QLineEdit*>("state")->text().isEmpty(), false);
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseCUS_FILE", &frame);

        onNextModal([this](QDialog* browse) {
            QVERIFY(browse->findChild<QPushButton*>("select"));
            browse->grab().save(testsupport::screenshot(m_dir, "contact-select.png"));
            buttonOf(browse, "select")->click();
        });
        // lookup returns the chosen row's fields, with the ID and name first and the city at index
        // 4.
        const auto chosen = coreui::ProcedureRegistry::instance().lookup("SelectNAM_FILE", &frame);
        QVERIFY(chosen.has_value());
        QCOMPARE(chosen->mid(0, 2), (QStringList{"1", "ACME PARTS"}));
        QCOMPARE(chosen->at(4), QString("BENDIGO"));
    }

    void anEdiSupplierTakesTheDefaultsOfItsName() {
        {
            core::OpenedTable<documents::NamRecord> names(
                m_context, core::systemTableName("NAM_FILE"), documents::namLayout());
            documents::NamRecord bombardier;
            bombardier.NAME = "BOMBARDIER MOTOR";
            QVERIFY(documents::addWithNextId(names, bombardier));
        }
        runtime::ScriptedPresenter presenter;
        // Answering No here leads to exactly one message, FOLDER ERROR, which is checked after the
        // browse closes.
        presenter.answerNext(runtime::No); // the folder is not made here
        QWidget frame;
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->windowTitle(), QString("Browse EDI Suppliers"));
            onNextModal([](QDialog* form) {
                onNextModal([](QDialog* names) {
                    auto* list = names->findChild<QTableWidget*>("list");
                    for (int row = 0; row < list->rowCount(); ++row)
                        if (list->item(row, 0)->text() == "BOMBARDIER MOTOR") list->selectRow(row);
                    buttonOf(names, "select")->click();
                });
                buttonOf(form, "chooseSupplier")->click();
                // Choosing BOMBARDIER MOTOR fills in the file name OMCAORD and a terminator shown
                // as 13 10, the decimal codes that are stored as "\r\n".
                QCOMPARE(form->findChild<QLineEdit*>("name")->text(), QString("OMCAORD"));
                QCOMPARE(form->findChild<QLineEdit*>("terminator")->text(), QString("13 10"));
                testsupport::clickOk(form);
            });
            buttonOf(browse, "insert")->click();
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseEDI_File", &frame);
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        QCOMPARE(presenter.shown()[0].title, std::string("FOLDER ERROR"));
        core::OpenedTable<documents::EdiRecord> edi(m_context, core::systemTableName("EDI_FILE"),
                                                    documents::ediLayout());
        edi.setKey(-1);
        QVERIFY(edi.next().ok());
        // The ID "2" matches the chosen name's ID, since ACME PARTS already holds 1; EXTN SND and
        // a PATH ending in /OMCA are further defaults.
        QCOMPARE(edi.record.ID, std::string("2"));
        QCOMPARE(edi.record.EXTN, std::string("SND"));
        QCOMPARE(edi.record.TERMINATOR, std::string("\r\n"));
        QVERIFY(QString::fromStdString(edi.record.PATH).endsWith("/OMCA"));
    }

    void aSupplierWithoutANameIsRefusedAndTheFormStaysOpen() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        const long long before = names();
        onNextModal([&presenter](QDialog* browse) {
            onNextModal([&presenter](QDialog* form) {
                auto* address = form->findChild<QLineEdit*>("add1");
                // The form is made the active window so the simulated clicks and key presses reach
                // it.
                QApplication::setActiveWindow(form);
                auto* ok = testsupport::standardButton(form, QDialogButtonBox::Ok);
                // OK at once on the blank record numbered for the form.
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().size(), std::size_t(1));
                // The first refusal leaves the form open and shows one message.
                QCOMPARE(presenter.shown().back().text, std::string("A supplier needs a Name."));
                address->setFocus();
                QTest::keyClicks(address, "12 MILL ROAD");
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().size(), std::size_t(2));
                // An address alone is still refused with the REQUIRED FIELD message; only once a
                // name is typed does OK close the form.
                QCOMPARE(presenter.shown().back().title, std::string("REQUIRED FIELD"));
                QCOMPARE(presenter.shown().back().text, std::string("A supplier needs a Name."));
                auto* name = form->findChild<QLineEdit*>("name");
                name->setFocus();
                QTest::keyClicks(name, "MILL SPARES");
                QTest::mouseClick(ok, Qt::LeftButton);
                QVERIFY(!form->isVisible());
            });
            buttonOf(browse, "insert")->click();
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseNAM_FILE", &frame);
        QCOMPARE(names(), before + 1);
        core::OpenedTable<documents::NamRecord> table(m_context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        table.setKey(table.key("K_ID"));
        // previous() from the start of K_ID gives the highest ID, which is the newest record.
        QVERIFY(table.previous().ok());
        QCOMPARE(table.record.NAME, std::string("MILL SPARES"));
        QCOMPARE(table.record.ADD1, std::string("12 MILL ROAD"));
    }
};

} // namespace

// QTEST_MAIN creates the QApplication and runs each private slot; the .moc include supplies the
// Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(ContactWindowsTest)
#include "contact_windows_test.moc"
