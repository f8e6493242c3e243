// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "frame/startup.h"
#include "import/engine/import_run.h"
#include "import/engine/saved_maps.h"
#include "import/fixed_width/flat_analysis.h"
#include "pricefile/price_file.h"
#include "support/flat_sheets.h"
#endif
#include "import/ui/file_viewer.h"
#include "import/ui/flat_analysis_window.h"
#include "import/ui/flat_import_procedure.h"
#include "import/ui/get_ascii_file.h"
#include "import/ui/import_wizard.h"
#include "import/ui/mapping_lists.h"
#include "import/ui/saved_map_browse.h"
#include "import/ui/spreadsheet_pages.h"
#include "runtime/messages.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using ImportMap = import::ImportMap;

using testsupport::onModalNamed;
using testsupport::onNextModal;

// initTestCase writes SUPPLIER.TXT, a fixed-width list of three records, and opens SUPPLIER.TPS;
// every test works on these two files. Slots run in the order they are declared, and several of
// them add parts to the same price file, so the later tests compare counts with a value taken
// before they act.
class ImportWizardTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    QString m_list, m_priceFile;

    // Drags source row `source` of the wizard onto destination row `row`: the
    // events a real drag delivers to the list.
    static void dragAndDrop(importui::ImportWizard& wizard, int source, int row) {
        QTableWidget* sources = wizard.sourceList();
        // The drag carries the model's mime data for column 1 of the source row; the unique_ptr
        // frees it once the three events have been sent.
        std::unique_ptr<QMimeData> dragged(
            sources->model()->mimeData({sources->model()->index(source, 1)}));
        importui::DestinationList* destinations = wizard.destinationList();
        // Tab 2 holds the destination list; switching to it and scrolling the row into view gives
        // the row a real on-screen rectangle whose centre falls inside the viewport.
        wizard.findChild<QTabWidget*>("steps")->setCurrentIndex(2);
        destinations->scrollToItem(destinations->item(row, 0));
        const QPoint at = destinations->visualItemRect(destinations->item(row, 0)).center();
        // Enter, move and drop are sent in the order a real drag delivers them, all at the same
        // point and with the same data.
        QDragEnterEvent enter(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destinations->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destinations->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(destinations->viewport(), &drop);
    }

    // Builds the flat-file setup for the wizard. The lambda opens a FlatSource over the list with
    // CR LF records, the oemToAnsi choice made in the wizard, and the fields of map. Because map
    // is captured by reference, it must outlive every import the wizard starts.
    importui::WizardSetup setup(import::ImportMap& map) {
        return {"Data Import Options for Flat ASCII files",
                m_list,
                m_priceFile,
                "ASCII",
                true,
                [this, &map](const import::ImportOptions& options) {
                    return std::make_unique<import::FlatSource>(m_list.toStdString(),
                                                                import::EndOfRecord::CrLf,
                                                                options.oemToAnsi, map.sources);
                }};
    }

    // Gives a fresh map whose sources are the fields analyseFlat finds in the list with default
    // options; the first test confirms there are three.
    ImportMap analysedMap() {
        import::ImportMap map;
        map.sources = import::analyseFlat(m_list.toStdString(), {});
        return map;
    }

private slots:
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        m_list = QString::fromStdString(m_dir.file("SUPPLIER.TXT"));
        // Columns are fixed: "BR-100" plus 4 spaces fills 10, so the description starts at column
        // 11; "Brake pad set" plus 7 spaces fills 20 more, so the price starts at column 31.
        std::ofstream(m_list.toStdString(), std::ios::binary)
            << "BR-100    Brake pad set       45.50\r\n"
            << "BR-200    Rotor               89.00\r\n"
            << "OF-300    Oil filter          12.75\r\n";
        m_priceFile = QString::fromStdString(m_dir.file("SUPPLIER.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
    }

    void mapByDragSaveRetrieveAndImport() {
        runtime::ScriptedPresenter presenter;
        import::ImportMap first = analysedMap();
        QCOMPARE(first.sources.size(), std::size_t(3));
        {
            importui::ImportWizard wizard(setup(first), first);
            wizard.show();
            // With nothing mapped, starting the import must stop at "No Fields Selected!" as the
            // first message.
            wizard.findChild<QPushButton*>("startImport")->click();
            QCOMPARE(QString::fromStdString(presenter.shown().at(0).title),
                     QString("No Fields Selected!"));
            dragAndDrop(wizard, 0, 0); // code
            dragAndDrop(wizard, 2, 0); // a second drop on Code replaces it
            dragAndDrop(wizard, 0, 0);
            dragAndDrop(wizard, 2, 8); // List
            // Rows count destinations from 0: row 8 is destination 9, List, and its column 3 shows
            // the linked source field, 3, the price.
            QCOMPARE(wizard.destinationList()->item(8, 3)->text(), QString("3"));
            // onNextModal handles only the next modal dialog, so it is set up before the click
            // that opens the name prompt.
            onNextModal([](QDialog* prompt) {
                prompt->findChild<QLineEdit*>("text")->setText("Supplier weekly list");
                prompt->accept();
            });
            wizard.findChild<QPushButton*>("saveMap")->click();
            // The wizard is thrown away without importing; the saved map must outlive it for the
            // second wizard to find it.
            wizard.reject();
        }
        import::ImportMap second = analysedMap();
        importui::ImportWizard wizard(setup(second), second);
        wizard.show();
        // The browse dialog, GetImpLayt, must list exactly the one map saved above; select loads
        // it into second.
        onNextModal([](QDialog* browse) {
            QCOMPARE(browse->objectName(), QString("GetImpLayt"));
            QCOMPARE(browse->findChild<QTableWidget*>("list")->rowCount(), 1);
            browse->findChild<QPushButton*>("select")->click();
        });
        wizard.findChild<QPushButton*>("retrieveMap")->click();
        // The loaded map holds the last links made: destination 1 to source 1 (the drop of source
        // 3 on Code was replaced) and destination 9 to source 3.
        QCOMPARE(second.destination(1).DESTFSEQ, 1);
        QCOMPARE(second.destination(9).DESTFSEQ, 3);
        QCOMPARE(wizard.destinationList()->item(0, 3)->text(), QString("1"));
        wizard.findChild<QPushButton*>("startImport")->click();
        QCOMPARE(wizard.end(), importui::WizardEnd::Imported);
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        // All three lines are imported, and OF-300 takes its List from its third field, 12.75.
        QCOMPARE(file.CAT.records(), 3);
        file.CAT.record.CODE = "OF-300";
        QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
        QCOMPARE(file.CAT.record.LIST, 12.75);
    }

    void fieldPositionsFollowTheRecordOnViewAndALayoutReplacesThem() {
        import::ImportMap map = analysedMap();
        importui::FlatAnalysis positions(m_list, import::EndOfRecord::CrLf, map);
        positions.show();
        QCOMPARE(positions.fieldList()->item(1, 2)->text(), QString("Brake pad set"));
        positions.findChild<QPushButton*>("nextRecord")->click();
        positions.findChild<QPushButton*>("nextRecord")->click();
        // From record 1, the first two clicks reach record 3; the third finds no further record
        // and leaves it at 3.
        positions.findChild<QPushButton*>("nextRecord")->click(); // past the last: stays
        QCOMPARE(positions.recordNumber(), 3);
        QCOMPARE(positions.fieldList()->item(1, 2)->text(), QString("Oil filter"));
        store::Status status;
        // Saves a layout holding a single field. Retrieving it replaces the three analysed fields
        // and returns to record 1, where that field shows BR-100, the record's first six
        // characters.
        const int id = import::saveFlatLayout({{1, "", "A", 1, 6}}, {"CAT_FILE", "X", "", "short"},
                                              {}, status);
        QVERIFY(id > 0);
        positions.retrieveLayout(id);
        QCOMPARE(positions.fieldList()->rowCount(), 1);
        QCOMPARE(positions.recordNumber(), 1);
        QCOMPARE(positions.fieldList()->item(0, 2)->text(), QString("BR-100"));
    }

    void overrideByRightClickAndUnlinkByDoubleClick() {
        ImportMap map = analysedMap();
        importui::ImportWizard wizard(setup(map), map);
        wizard.show();
        // Source row 1 is source field 2, the description, dropped on row 1, destination 2; the
        // check below confirms DESTFSEQ is 2.
        dragAndDrop(wizard, 1, 1);
        importui::DestinationList* destinations = wizard.destinationList();
        onNextModal([](QDialog* prompt) {
            QCOMPARE(prompt->objectName(), QString("UpdOverride"));
            prompt->findChild<QLineEdit*>("text")->setText("GST");
            prompt->accept();
        });
        // Row 11 is destination 12. The signal is emitted directly with that row's centre, in
        // place of a real right-click, and it opens the UpdOverride prompt.
        const QPoint taxCode = destinations->visualItemRect(destinations->item(11, 0)).center();
        emit destinations->customContextMenuRequested(taxCode);
        QCOMPARE(map.destination(12).OVERRIDE, std::string("GST"));
        // The override is stored in the map and also shown in column 2 of the row.
        QCOMPARE(destinations->item(11, 2)->text(), QString("GST"));
        QCOMPARE(map.destination(2).DESTFSEQ, 2);
        // A double click on row 1 unlinks destination 2: DESTFSEQ falls to 0 and the linked column
        // is emptied.
        emit destinations->cellDoubleClicked(1, 0);
        QCOMPARE(map.destination(2).DESTFSEQ, 0);
        QCOMPARE(destinations->item(1, 1)->text(), QString());
        wizard.reject();
    }

    void viewerFindsTextAndFieldsAreInsertedAndDeleted() {
        importui::FileViewer viewer(m_list, import::EndOfRecord::CrLf);
        viewer.show();
        // The viewer loads its file in the background; QTRY_VERIFY polls until loading is done
        // before any line is counted.
        QTRY_VERIFY(viewer.loaded());
        QCOMPARE(viewer.lineCount(), 3);
        QVERIFY(viewer.find("oil", false, false, true));
        QCOMPARE(viewer.currentLine(), 2);
        QVERIFY(!viewer.find("oil", false, true, false)); // no "oil" in lower case
        QVERIFY(viewer.find("brake", true, false, false));
        QCOMPARE(viewer.currentLine(), 0);

        ImportMap map = analysedMap();
        importui::FlatAnalysis positions(m_list, import::EndOfRecord::CrLf, map);
        positions.show();
        // In the UpdAnalysis dialog, start 4 with length 3 on "BR-100" takes characters 4 to 6,
        // which is "100".
        onNextModal([](QDialog* field) {
            QCOMPARE(field->objectName(), QString("UpdAnalysis"));
            field->findChild<QSpinBox*>("start")->setValue(4);
            field->findChild<QSpinBox*>("length")->setValue(3);
            field->accept();
        });
        positions.findChild<QPushButton*>("insert")->click();
        QCOMPARE(map.sources.size(), std::size_t(4));
        QCOMPARE(positions.fieldList()->item(1, 2)->text(), QString("100"));
        // The new field sits in row 1 but takes SEQ 4, one above the highest existing number, 3.
        QCOMPARE(map.sources[1].SEQ, 4); // numbered above the highest
        // The new row is selected first, because delete removes the selected field and takes the
        // count back to three.
        positions.fieldList()->selectRow(1);
        positions.findChild<QPushButton*>("delete")->click();
        QCOMPARE(map.sources.size(), std::size_t(3));
    }

    void goingBackFromTheWizardReturnsToTheFieldPositions() {
        int positionsShown = 0;
        // Each modal blocks until it is closed, so every handler queues the one for the next
        // dialog before the click that opens it: selection, then field positions, then the wizard,
        // then field positions again.
        onModalNamed("GetAsciiFile", [&](QDialog* selection) {
            selection->findChild<QLineEdit*>("sourceFile")->setText(m_list);
            selection->findChild<QLineEdit*>("priceFile")->setText(m_priceFile);
            onModalNamed("FlatAnalysis", [&](QDialog* positions) {
                ++positionsShown;
                onModalNamed("ImportWizard", [&](QDialog* wizard) {
                    onModalNamed("FlatAnalysis", [&](QDialog* again) {
                        ++positionsShown;
                        QCOMPARE(again->findChild<QTableWidget*>("fields")->rowCount(), 3);
                        again->reject();
                    });
                    // Previous in the wizard must reopen FlatAnalysis with the same three fields;
                    // rejecting it there ends runFlatImport.
                    wizard->findChild<QPushButton*>("previous")->click();
                });
                positions->findChild<QPushButton*>("nextStage")->click();
            });
            selection->accept();
        });
        importui::runFlatImport(nullptr);
        // A count of 2 shows the field positions were reached twice, once going forward and once
        // going back.
        QCOMPARE(positionsShown, 2);
    }

    void aTaxRateItCannotReadStopsTheImport() {
        runtime::ScriptedPresenter presenter;
        const auto parts = [this] {
            core::TableContext context;
            core::PriceFile file(context, m_priceFile.toStdString());
            return file.CAT.records();
        };
        const auto before = parts();
        import::ImportMap map = analysedMap();
        // map(source, destination): source field 1 goes to destination 1, and source field 3 to
        // destination 10.
        map.map(1, 1);
        map.map(3, 10); // Cost
        importui::ImportWizard wizard(setup(map), map);
        wizard.show();
        // Choosing costIncludesTax offers a default rate of 10.00; "10%" is then typed so the rate
        // no longer reads as a number.
        wizard.findChild<QRadioButton*>("costIncludesTax")->click();
        auto* rate = wizard.findChild<QLineEdit*>("taxRate");
        QCOMPARE(rate->text(), QString("10.00"));
        rate->setText("10%");
        // The start is refused with a message, the wizard stays open and does not end as Imported,
        // and the part count matches the one taken before.
        wizard.findChild<QPushButton*>("startImport")->click();
        QCOMPARE(QString::fromStdString(presenter.shown().at(0).text),
                 QString("The value of Tax Rate must be a number."));
        QVERIFY(wizard.isVisible());
        QVERIFY(wizard.end() != importui::WizardEnd::Imported);
        QCOMPARE(parts(), before); // nothing imported
        wizard.reject();
    }

    void thePreviewShowsWhatTheImportWouldDoWithoutWriting() {
        runtime::ScriptedPresenter presenter;
        const auto parts = [this] {
            core::TableContext context;
            core::PriceFile file(context, m_priceFile.toStdString());
            return file.CAT.records();
        };
        import::ImportMap map = analysedMap();
        map.map(1, 1);
        map.map(3, 9); // List
        importui::ImportWizard wizard(setup(map), map);
        wizard.show();
        const auto before = parts();
        QString summary;
        int changes = -1;
        // The preview dialog is read and then rejected, so nothing is imported through it.
        onModalNamed("ImportPreview", [&](QDialog* preview) {
            summary = preview->findChild<QLabel*>("summary")->text();
            changes = preview->findChild<QTableWidget*>("changes")->rowCount();
            preview->reject();
        });
        QTest::mouseClick(wizard.findChild<QPushButton*>("preview"), Qt::LeftButton);
        // QVERIFY2 prints the whole summary if the check fails; "of 3 records read" shows every
        // record of the list was read for the preview.
        QVERIFY2(summary.contains("(of 3 records read)"), qPrintable(summary));
        QVERIFY(changes >= 0);
        // The part count taken before the preview still holds, so the preview wrote nothing.
        QCOMPARE(parts(), before);
        QVERIFY(wizard.isVisible());
        wizard.reject();
    }

    void savedMapsOfLongPriceFileNamesComeBackWithTheirDescriptions() {
        import::ImportMap map = analysedMap();
        map.map(1, 1);
        // The name has 24 characters against the 20 stored, yet looking it up by its full name
        // must still find the one map.
        const QString name = "SUPPLIER-PRICES-2026.TPS"; // longer than the 20 stored
        store::Status status;
        QVERIFY(import::saveImportMap(map, {name.toStdString(), "LIST.TXT", "ASCII", "Weekly list"},
                                      {}, status) > 0);
        int rows = -1;
        QString description;
        onNextModal([&](QDialog* browse) {
            auto* list = browse->findChild<QTableWidget*>("list");
            rows = list->rowCount();
            description = list->item(0, 4)->text();
            browse->reject();
        });
        // With no parent, the browse dialog opens modally, and the handler above reads it and then
        // rejects it.
        importui::selectImportMap(name, nullptr);
        QCOMPARE(rows, 1);
        QCOMPARE(description, QString("Weekly list"));
    }

    void fileSelectionWantsAPriceFile() {
        runtime::ScriptedPresenter presenter;
        importui::GetAsciiFile selection;
        selection.show();
        // Only the source is filled, so the first accept must ask for a target and keep the dialog
        // open.
        selection.findChild<QLineEdit*>("sourceFile")->setText(m_list);
        selection.accept();
        QVERIFY(selection.isVisible());
        QCOMPARE(QString::fromStdString(presenter.shown().at(0).text),
                 QString("Please Select A File to Import Into"));
        // A missing price file is never created without asking.
        selection.findChild<QLineEdit*>("priceFile")->setText("stihl.dat");
        // "stihl.dat" does not exist. Answering No to "New Price File" keeps the dialog open, and
        // only Yes lets it close.
        presenter.answerNext(runtime::No);
        selection.accept();
        QVERIFY(selection.isVisible());
        QCOMPARE(QString::fromStdString(presenter.shown().back().title), QString("New Price File"));
        presenter.answerNext(runtime::Yes);
        selection.accept();
        // The typed name becomes STIHL.TPS under DATA in the home dir: upper-cased, with .dat
        // replaced by .TPS.
        QCOMPARE(selection.choice().priceFile,
                 QString::fromStdString(m_dir.path().string() + "/DATA/STIHL.TPS"));
        QVERIFY(!selection.isVisible());
    }

    void aBlankSourceFileIsNamedAsRequiredAndFocused() {
        runtime::ScriptedPresenter presenter;
        importui::GetAsciiFile selection(nullptr, QString::fromStdString(m_dir.file("SHOP.TPS")));
        selection.show();
        // The test waits until the window is active, so that keyboard focus can be checked at the
        // end.
        QVERIFY(QTest::qWaitForWindowActive(&selection));
        auto* source = selection.findChild<QLineEdit*>("sourceFile");
        source->setFocus();
        // A source of three spaces must count as blank.
        QTest::keyClicks(source, "   ");
        QTest::mouseClick(testsupport::standardButton(&selection, QDialogButtonBox::Ok),
                          Qt::LeftButton);
        QVERIFY(selection.isVisible());
        // Exactly one message is shown, REQUIRED FIELD naming the source, and focus goes back to
        // the source field.
        QCOMPARE(presenter.shown().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(presenter.shown()[0].title), QString("REQUIRED FIELD"));
        QCOMPARE(QString::fromStdString(presenter.shown()[0].text),
                 QString("Please Select A File to Import From"));
        QCOMPARE(QApplication::focusWidget(), source);
        selection.reject();
    }

    // The delimited-file wizard: Detect fills the separator and the column names from a
    // semicolon file, "&Next" before "&First" beeps, "&First"/"&Next" show the records'
    // fields, and the import skips the names and leaves an empty field's value alone.
    void delimitedWizardDetectsReadsRecordsAndImports() {
        runtime::ScriptedPresenter presenter;
        const std::string csv = m_dir.file("semi.csv");
        // A header line, a record whose quoted description holds the separator, and a record with
        // an empty cost.
        std::ofstream(csv, std::ios::binary) << "Code;Description;Cost\n"
                                             << "SC-1;\"Seal; rear\";12.5\n"
                                             << "EM-1;Empty cost;\n";
        {
            core::TableContext context;
            core::PriceFile file(context, m_priceFile.toStdString());
            // EM-1 is added beforehand with cost 40, so the empty cost in the file must leave that
            // 40 alone.
            file.CAT.clear();
            file.CAT.record.CODE = "EM-1";
            file.CAT.record.COST = 40;
            QVERIFY(file.CAT.add().ok());
        }
        import::ImportMap map;
        auto* page = new importui::CsvSourcePage;
        importui::WizardSetup csvSetup{"Data Import Options for comma-delimited ASCII files",
                                       QString(),
                                       m_priceFile,
                                       "CSV",
                                       false,
                                       {},
                                       page};
        // openSource is set after building the setup, because it has to call the page; it reads
        // into map by reference.
        csvSetup.openSource = [page, &map](const import::ImportOptions& options) {
            return page->open(options, map);
        };
        importui::ImportWizard wizard(std::move(csvSetup), map);
        wizard.show();
        page->findChild<QLineEdit*>("sourceFile")->setText(QString::fromStdString(csv));
        QTest::mouseClick(page->findChild<QPushButton*>("detect"), Qt::LeftButton);
        QCOMPARE(page->findChild<QComboBox*>("separator")->currentText(), QString("SEMICOLON"));
        QVERIFY(page->findChild<QCheckBox*>("skipFirst")->isChecked());
        QVERIFY(page->findChild<QCheckBox*>("quoted")->isChecked());
        wizard.findChild<QTabWidget*>("steps")->setCurrentIndex(2);
        auto* next = wizard.findChild<QPushButton*>("nextRecord");
        // Next comes before First, so there is no current record and the source list stays empty.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(wizard.sourceList()->rowCount(), 0);
        QTest::mouseClick(wizard.findChild<QPushButton*>("firstRecord"), Qt::LeftButton);
        // First shows the header line as a record, so field 2 reads "Description"; Next then shows
        // "Seal; rear" whole, since the quoted semicolon does not split it.
        QCOMPARE(wizard.sourceList()->item(1, 1)->text(), QString("Description"));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(wizard.sourceList()->item(1, 1)->text(), QString("Seal; rear"));
        map.map(1, 1);
        map.map(2, 2);
        map.map(3, 10); // Cost
        QTest::mouseClick(wizard.findChild<QPushButton*>("startImport"), Qt::LeftButton);
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        file.CAT.record.CODE = "SC-1";
        QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
        QCOMPARE(QString::fromStdString(file.CAT.record.DESC), QString("Seal; rear"));
        QCOMPARE(file.CAT.record.COST, 12.5);
        file.CAT.record.CODE = "EM-1";
        QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
        QCOMPARE(file.CAT.record.COST, 40.0);
        // The header line was skipped on import, so no part named "Code" exists.
        file.CAT.record.CODE = "Code";
        QVERIFY(!file.CAT.get(file.CAT.key("K_CODE")).ok());
    }

    void excelWizardSkipsRowOneWhateverTheFirstRowHolds() {
        runtime::ScriptedPresenter presenter;
        using namespace testsupport;
        // Row one holds only a title, in column 5 after four empty cells, yet ticking skipFirst
        // must still skip it; the sheet is written as flat ODF and converted to xlsx, where a 0
        // result means success.
        std::ofstream(m_dir.file("titled.fods")) << flatWorkbook(
            {{sheetRow({emptyCells(4), textCell("Price list 2026")}),
              sheetRow({textCell("XW-1"), textCell("First part"), numberCell("100000")}),
              sheetRow({textCell("XW-2"), textCell("Second part"), numberCell("7")})}});
        QCOMPARE(convertWithLibreOffice(m_dir, "titled.fods", "xlsx"), 0);
        import::ImportMap map;
        auto* page = new importui::ExcelSourcePage;
        importui::WizardSetup excelSetup{"Data Import Options for Excel files",
                                         QString(),
                                         m_priceFile,
                                         "EXCEL",
                                         false,
                                         {},
                                         page};
        excelSetup.openSource = [page, &map](const import::ImportOptions& options) {
            return page->open(options, map);
        };
        importui::ImportWizard wizard(std::move(excelSetup), map);
        wizard.show();
        page->findChild<QLineEdit*>("sourceFile")
            ->setText(QString::fromStdString(m_dir.file("titled.xlsx")));
        page->findChild<QCheckBox*>("skipFirst")->setChecked(true);
        wizard.findChild<QTabWidget*>("steps")->setCurrentIndex(2);
        QTest::mouseClick(wizard.findChild<QPushButton*>("firstRecord"), Qt::LeftButton);
        QCOMPARE(wizard.sourceList()->item(0, 1)->text(), QString("XW-1"));
        // The number 100000 is shown as "100000".
        QCOMPARE(wizard.sourceList()->item(2, 1)->text(), QString("100000"));
        map.map(1, 1);
        map.map(2, 2);
        map.map(3, 10); // Cost
        QTest::mouseClick(wizard.findChild<QPushButton*>("startImport"), Qt::LeftButton);
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        // Both data rows are imported, each with the cost from its third column.
        for (const auto& [code, cost] : {std::pair{"XW-1", 100000.0}, std::pair{"XW-2", 7.0}}) {
            file.CAT.record.CODE = code;
            QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
            QCOMPARE(file.CAT.record.COST, cost);
        }
    }

    // A list whose first field in quotes comes after 64 KB: Detect leaves quoting on
    // (and says it saw none), the field is read whole, and the summary at the end tells
    // the counts, a record of another field count and a price that is no number.
    void delimitedWizardKeepsQuotingOnAndTellsOfUnevenRecords() {
        runtime::ScriptedPresenter presenter;
        const std::string csv = m_dir.file("late.csv");
        {
            std::ofstream out(csv, std::ios::binary);
            // Lines of 30 to 36 bytes: 9×30 + 90×32 + 900×34 + 2001×36 = 105,786 bytes, so the
            // first quoted field comes well past 64 KB.
            for (int i = 1; i <= 3000; ++i)
                out << "LQ-" << i << ",Plain part number " << i << ",1.5\r\n";
            // Record 3001 has a quoted comma, record 3002 has only two fields, and record 3003
            // gives its price as POA; these are the records the warnings name.
            out << "LQ-W,\"Widget, large\",2\r\nLQ-S,Short\r\nLQ-N,Priced on request,POA\r\n";
        }
        import::ImportMap map;
        auto* page = new importui::CsvSourcePage;
        importui::WizardSetup setup{"Data Import Options for comma-delimited ASCII files",
                                    QString(),
                                    m_priceFile,
                                    "CSV",
                                    false,
                                    {},
                                    page};
        setup.openSource = [page, &map](const import::ImportOptions& options) {
            return page->open(options, map);
        };
        importui::ImportWizard wizard(std::move(setup), map);
        wizard.show();
        page->findChild<QLineEdit*>("sourceFile")->setText(QString::fromStdString(csv));
        QTest::mouseClick(page->findChild<QPushButton*>("detect"), Qt::LeftButton);
        QVERIFY(page->findChild<QCheckBox*>("quoted")->isChecked());
        // Detect saw no quotes in what it scanned, yet quoting must stay ticked so "Widget, large"
        // is read as one field.
        QVERIFY(page->findChild<QLabel*>("detected")->text().contains("no field in quotes"));
        wizard.findChild<QTabWidget*>("steps")->setCurrentIndex(2);
        QTest::mouseClick(wizard.findChild<QPushButton*>("firstRecord"), Qt::LeftButton);
        map.map(1, 1);
        map.map(2, 2);
        map.map(3, 10); // Cost
        QTest::mouseClick(wizard.findChild<QPushButton*>("startImport"), Qt::LeftButton);
        core::TableContext context;
        core::PriceFile file(context, m_priceFile.toStdString());
        file.CAT.record.CODE = "LQ-W";
        QVERIFY(file.CAT.get(file.CAT.key("K_CODE")).ok());
        QCOMPARE(QString::fromStdString(file.CAT.record.DESC), QString("Widget, large"));
        QVERIFY(!presenter.shown().empty());
        QCOMPARE(QString::fromStdString(presenter.shown().back().title),
                 QString("Import Completed"));
        // All 3003 records are counted as added, and each of the two warnings names its first
        // offending record.
        QCOMPARE(QString::fromStdString(presenter.shown().back().text),
                 QString::fromStdString("read 3003 added 3003 replaced 0 skipped 0\n"
                                        "warning: 1 record of " +
                                        csv +
                                        " has more or fewer fields than the 3 that most have "
                                        "(the first is record 3002)\n"
                                        "warning: 1 value mapped onto a price is not a number "
                                        "and was read as 0 (the first is in record 3003)"));
    }

    void importTargetKeepsAPickedPathAndRefusesSystemFiles() {
        runtime::ScriptedPresenter presenter;
        const std::string data = m_dir.path().string() + "/DATA/";
        std::filesystem::create_directories(data);
        { // "Shop" made by File > New: a picked path is taken as it is, never upper-cased.
            core::TableContext context;
            // Opening the price file here creates Shop.TPS with its mixed case kept.
            core::PriceFile shop(context, data + "Shop.TPS");
        }
        // accept() works without show(). The picked path must come back exactly as given, and no
        // upper-case SHOP.TPS may appear beside it.
        importui::GetAsciiFile picked(nullptr, QString::fromStdString(data + "Shop.TPS"));
        picked.findChild<QLineEdit*>("sourceFile")->setText(m_list);
        picked.accept();
        QCOMPARE(picked.choice().priceFile, QString::fromStdString(data + "Shop.TPS"));
        QVERIFY(!std::filesystem::exists(data + "SHOP.TPS"));
        // A bare name finds the existing file whatever its case.
        importui::GetAsciiFile typed;
        typed.findChild<QLineEdit*>("sourceFile")->setText(m_list);
        // A bare "shop" is looked up in DATA and matched to Shop.TPS despite the different case.
        typed.findChild<QLineEdit*>("priceFile")->setText("shop");
        typed.accept();
        QCOMPARE(typed.choice().priceFile, QString::fromStdString(data + "Shop.TPS"));
        // The control file is not a price file.
        importui::GetAsciiFile system;
        system.show();
        system.findChild<QLineEdit*>("sourceFile")->setText(m_list);
        system.findChild<QLineEdit*>("priceFile")
            ->setText(QString::fromStdString(m_dir.path().string() + "/CTL-FILE.TPS"));
        // The count taken before accept checks that exactly one message is added, a FILE ERROR,
        // and that the dialog stays open.
        const auto before = presenter.shown().size();
        system.accept();
        QVERIFY(system.isVisible());
        QCOMPARE(presenter.shown().size(), before + 1);
        QCOMPARE(QString::fromStdString(presenter.shown().back().title), QString("FILE ERROR"));
    }
}; // namespace

} // namespace

QTEST_MAIN(ImportWizardTest)
#include "import_wizard_test.moc"
