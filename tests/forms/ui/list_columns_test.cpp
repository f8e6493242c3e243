// The lists of the record browses as a clerk reads them: columns as wide as their
// fields, numbers on the right, widths the user drags kept for the next time.
#ifndef Q_MOC_RUN
#include "documents/document_numbers.h"
#include "documents/document_tables.h"
#include "documents/ui/contact_windows.h"
#include "forms/ui/record_browse.h"
#include "forms/window_state.h"
#include "frame/startup.h"
#include "pricefile/app_paths.h"
#include "pricefile/table_names.h"
#include "runtime/ini_file.h"
#endif
#include "forms/ui/list_columns.h"
#include "forms/ui/window_geometry.h"
#include "forms/ui/procedure_registry.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// The name is at least as long as the @s35 name picture, so a column sized from its field must
// still fit it.
const QString kLongName = "NORTHERN AGRICULTURAL EQUIPMENT LTD"; // all 35 characters

// Drags the right edge of column `column` of `list`'s header `by` pixels with the mouse.
void dragColumnEdge(QTableWidget* list, int column, int by) {
    // The press lands on the last pixel of the section, where the header's resize handle is.
    QHeaderView* header = list->horizontalHeader();
    QWidget* viewport = header->viewport();
    const int y = header->height() / 2;
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, y));
    // The move goes in two steps, so the header sees a drag before the release.
    QTest::mouseMove(viewport, QPoint(edge + by / 2, y));
    QTest::mouseMove(viewport, QPoint(edge + by, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + by, y));
}

class ListColumnsTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    // One context for every table this test object opens.
    core::TableContext m_context;

    // Opens the names browse and runs `step` on it, then closes it.
    void onNamesBrowse(std::function<void(QDialog*, QTableWidget*)> step) {
        // The plain parent is never shown. It gives the browse a 1500 by 900 room to open in.
        QWidget frame;
        frame.resize(1500, 900);
        // The browse's exec blocks run() below. The step therefore runs inside it, after a short
        // wait for the list to lay out, and must press close for run() to return.
        onNextModal([step](QDialog* browse) {
            QTest::qWait(20);
            step(browse, browse->findChild<QTableWidget*>("list"));
            buttonOf(browse, "close")->click();
        });
        coreui::ProcedureRegistry::instance().run("BrowseNAM_FILE", &frame);
    }

private slots:
    // Adds one name record with the long name. addWithNextId gives it its ID.
    void initTestCase() {
        core::startUp(m_dir.path().string(), m_dir.file("state/pricedex.ini"),
                      core::StartupSteps{});
        documentsui::registerContactProcedures();
        core::OpenedTable<documents::NamRecord> names(m_context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        documents::NamRecord supplier;
        supplier.NAME = kLongName.toStdString();
        supplier.ADD1 = "1250 GOULBURN VALLEY HIGHWAY";
        supplier.CITY = "SHEPPARTON";
        supplier.PHONE = "03 5821 0000";
        QVERIFY(documents::addWithNextId(names, supplier));
    }

    void aColumnShowsItsFieldWholeAndTheWindowShowsEveryColumn() {
        onNamesBrowse([this](QDialog* browse, QTableWidget* list) {
            QCOMPARE(list->item(0, 0)->text(), kLongName);
            // The width is compared with the name's advance in the list's own font.
            const int nameWidth = list->fontMetrics().horizontalAdvance(kLongName);
            QVERIFY2(list->columnWidth(0) > nameWidth,
                     qPrintable(QString("%1 <= %2").arg(list->columnWidth(0)).arg(nameWidth)));
            // A 15-character phone column is wider than a 4-character post code.
            QVERIFY(list->columnWidth(5) > list->columnWidth(3));
            // The window shows every column, as far as the room it opens in allows.
            QVERIFY(browse->frameGeometry().width() >=
                    std::min(coreui::listWidth(list), coreui::WindowGeometry::areaOf(browse).width()));
            browse->grab().save(testsupport::screenshot(m_dir, "names-browse.png"));
        });
    }

    // The widened width must be at least 60 of the 80 pixels dragged. Reopening must give back
    // exactly that width, and the width is dropped only once the stored layout marker no longer
    // matches.
    void aColumnTheUserWidensStaysWideTheNextTime() {
        int widened = 0;
        onNamesBrowse([&widened](QDialog*, QTableWidget* list) {
            const int before = list->columnWidth(1);
            dragColumnEdge(list, 1, 80);
            widened = list->columnWidth(1);
            QVERIFY2(widened >= before + 60,
                     qPrintable(QString("%1 -> %2").arg(before).arg(widened)));
        });
        onNamesBrowse(
            [widened](QDialog*, QTableWidget* list) { QCOMPARE(list->columnWidth(1), widened); });
        // Once the built-in layout changes, the columns start from it again.
        runtime::IniFile state(core::appPaths().windowStateIni);
        // A value unlike the one the browse stored is written under its layout entry in the
        // window-state ini.
        state.set("BrowseNAM_FILE", "Original?Browse:1", "1,2,3");
        QVERIFY(state.save());
        onNamesBrowse(
            [widened](QDialog*, QTableWidget* list) { QVERIFY(list->columnWidth(1) < widened); });
    }

    // Builds a browse directly with two columns: a numeric @n_6 Id and a text @s35 Name. Alignment
    // follows the picture's type, for both cells and headings.
    void numbersStandOnTheRightUnderTheirHeading() {
        core::OpenedTable<documents::NamRecord> names(m_context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        const auto id = [](const documents::NamRecord& r) { return QString::number(r.ID); };
        std::vector<coreui::BrowseColumn<documents::NamRecord>> columns;
        columns.push_back({"Id", id, "@n_6"});
        columns.push_back(coreui::textColumn("Name", &documents::NamRecord::NAME, "@s35"));
        coreui::BrowseSetup<documents::NamRecord> setup;
        setup.procedure = "TestNumbers";
        setup.key = "K_ID";
        setup.columns = std::move(columns);
        // No form is ever opened here.
        setup.form = [](core::FormRequest, QWidget*) { return false; };
        // The list is already filled when the constructor returns, with no show.
        coreui::RecordBrowse<documents::NamRecord> browse(m_context, names, std::move(setup),
                                                          nullptr);
        auto* list = browse.findChild<QTableWidget*>("list");
        QVERIFY(list->item(0, 0)->textAlignment() & Qt::AlignRight);
        QVERIFY(list->horizontalHeaderItem(0)->textAlignment() & Qt::AlignRight);
        QVERIFY(list->item(0, 1)->textAlignment() & Qt::AlignLeft);
        QVERIFY(list->horizontalHeaderItem(1)->textAlignment() & Qt::AlignLeft);
    }
};

} // namespace

QTEST_MAIN(ListColumnsTest)
#include "list_columns_test.moc"
