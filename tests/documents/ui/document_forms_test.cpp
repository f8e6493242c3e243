// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "documents/document_numbers.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/edi_suppliers.h"
#include "documents/order_lines.h"
#include "documents/ui/contact_windows.h"
#include "documents/ui/edi_windows.h"
#include "documents/ui/estimate_windows.h"
#include "documents/ui/order_windows.h"
#include "documents/ui/quick_orders.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#endif
#include "forms/ui/procedure_registry.h"
#include "frame/ui/catalogue_procedures.h"
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/price_file_rows.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using documents::EshRecord;
using documents::LineRecord;
using documents::OrhRecord;
using testsupport::buttonOf;
using testsupport::onNextModal;

// The user's keys: the entry gets the focus, the text is typed over what it held,
// and Tab leaves the field (which accepts it).
void type(QLineEdit* entry, const QString& text) {
    // The entry's window is made active first so focus and key events land as they would from the
    // user. Select-all then Delete empties the entry, so the keyClicks replace the old text
    // instead of appending to it.
    QApplication::setActiveWindow(entry->window());
    entry->setFocus();
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Tab);
}

// A key pressed on `window`, the active window as the user's would be.
void press(QWidget* window, Qt::Key key) {
    // Without the active window, a window-level key such as F2 or F3 may not reach the form's
    // handlers the way the user's keyboard would.
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, key);
}

// Clicks the dialog's standard button found by testsupport::standardButton. OK and Cancel
// therefore go through the same clicked path a mouse uses, including any checks the form makes
// before it closes.
void click(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(testsupport::standardButton(dialog, which), Qt::LeftButton);
}

// Clicks the button that buttonOf finds in `window` under the given name, such as "insert",
// "close", "parts" or "text".
void click(QWidget* window, const char* button) {
    QTest::mouseClick(buttonOf(window, button), Qt::LeftButton);
}

// Presses `key` on `form` and closes any window it opened; true when one opened.
bool opensAWindow(QDialog* form, Qt::Key key) {
    // If the key opens a dialog, its handler runs a nested modal loop. The zero-delay timer fires
    // inside that loop, sees a modal dialog other than `form`, notes it and rejects it so press()
    // can return. If nothing opened, the timer fires in the processEvents below, the active modal
    // widget is still `form`, and `opened` stays false.
    bool opened = false;
    QTimer::singleShot(0, [form, &opened] {
        if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            other && other != form) {
            opened = true;
            other->reject();
        }
    });
    press(form, key);
    // This makes the single-shot run before returning even when no dialog opened, so the lambda
    // never fires later with a reference to the finished local `opened`.
    QCoreApplication::processEvents();
    return opened;
}

// Reads every record of a system table into a vector in K_ID order, through its own TableContext,
// after the forms have stored their work. The tests take back() as the record just saved, so they
// rely on that key putting new records last. An empty table gives an empty vector.
template <class T> std::vector<T> rows(const char* table, const store::Layout<T>& layout) {
    core::TableContext context;
    core::OpenedTable<T> opened(context, core::systemTableName(table), layout);
    std::vector<T> all;
    opened.setKey(opened.key("K_ID"));
    while (opened.next())
        all.push_back(opened.record);
    return all;
}

// Each slot drives the real windows through the procedure registry. onNextModal handlers are
// queued before the click that opens each dialog, and nested inside the handler of the window that
// opens the next one. All slots share the price file and tables seeded in initTestCase, so records
// from earlier slots remain; checks read back() or compare against a count taken first.
class DocumentFormsTest : public QObject {
    Q_OBJECT
private:
    // The temporary folder holding the price file and the document tables; it lasts for the whole
    // run.
    testsupport::TempDir m_dir;
    // Path of the price file, passed as the argument to the browse and quick-order procedures.
    QString m_path;
    // The costs are read back through partForOrder rather than taken from addPart's arguments.
    // Expected unit prices thus match however costEx is derived from COST.
    double m_costA = 0, m_costB = 0;
    // The page the replacement Help procedure was last called with.
    QString m_helpPage;
    // Set by the replacement PrintEstimate to the stored header whose DOCNO matches the printed
    // one; left empty when none matches.
    std::optional<EshRecord> m_printed;
    double m_printedLines = 0; // the total of the printed estimate's stored lines

    // Starts from testsupport::listedPart(code) and overrides the list price (twice the cost), the
    // cost, the minimum order and the spare field. A failing QVERIFY here returns from addPart
    // only; the failure is still recorded against initTestCase.
    static void addPart(core::PriceFile& file, const char* code, double cost, int minOrder = 0,
                        const char* spare = "") {
        file.CAT.record = testsupport::listedPart(code);
        file.CAT.record.LIST = cost * 2;
        file.CAT.record.COST = cost;
        // MIN_ORDER is a 16-bit field; the values used here are 0 and 2.
        file.CAT.record.MIN_ORDER = static_cast<std::int16_t>(minOrder);
        file.CAT.record.SPARE = spare;
        QVERIFY(file.CAT.add().ok());
    }

    // Opens a new order's form from the order list and runs `step` on it; OK saves.
    void onNewOrder(std::function<void(QDialog*)> step) {
        // The outer handler catches the order list; inside it, the handler for the order form is
        // queued before "insert" is clicked, so `step` receives the new order's form. "close" runs
        // only after that form's exec has returned. The run() call blocks until the list closes,
        // so the order is stored when onNewOrder returns.
        QWidget frame;
        onNextModal([step](QDialog* browse) {
            onNextModal(step);
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseORH_FILE", &frame, m_path);
    }

private slots:
    // Runs once before the slots. It starts the document folder in the temporary directory,
    // registers the real windows, replaces Help and PrintEstimate with recorders, then seeds a tax
    // row, four parts, three names and one customer.
    void initTestCase() {
        testsupport::startDocumentFolder(m_dir);
        coreui::registerCatalogueProcedures();
        documentsui::registerContactProcedures();
        documentsui::registerOrderWindows();
        documentsui::registerEstimateWindows();
        documentsui::registerQuickOrders();
        documentsui::registerEdiWindows();
        auto& registry = coreui::ProcedureRegistry::instance();
        // Registered after the real windows, so a Help click from any window only records its page
        // here.
        registry.add("Help", [this](QWidget*, const QString& page) { m_helpPage = page; });
        // What a print of the estimate would read: the stored estimate.
        registry.add("PrintEstimate", [this](QWidget*, const QString& docno) {
            for (const EshRecord& e : rows("ESH_FILE", documents::eshLayout()))
                if (QString::number(e.DOCNO.toScaled(0)) == docno) m_printed = e;
            // Reset before summing, so the total of a previous print does not carry into this one.
            m_printedLines = 0;
            for (const LineRecord& line : rows("ESL_FILE", documents::eslLayout()))
                if (QString::number(line.DOCNO.toScaled(0)) == docno) m_printedLines += line.TOTAL;
        });
        // The price file lives in the temporary folder, so each run starts from an empty file.
        m_path = QString::fromStdString(m_dir.file("SHOP.TPS"));
        core::TableContext context;
        core::PriceFile file(context, m_path.toStdString());
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        QVERIFY(file.TAX.add().ok());
        addPart(file, "PART-A", 351.58);
        addPart(file, "PART-B", 186.53);
        // MIN-2 has a minimum order of 2 for the quantity tests. HAZ-1's spare field is what the
        // hazard and weight checks on its lines depend on.
        addPart(file, "MIN-2", 20, 2);
        addPart(file, "HAZ-1", 30, 0, "H000012500");
        // partForOrder returns an optional-like result; the parts were just added, so it is
        // dereferenced directly.
        m_costA = documents::partForOrder(m_path.toStdString(), "PART-A")->prices.costEx;
        m_costB = documents::partForOrder(m_path.toStdString(), "PART-B")->prices.costEx;
        // The changed-code test can only tell the prices apart if the two costs differ.
        QVERIFY(m_costA != m_costB);
        // Names 1 to 3 are what the EDI and customer selections search. "kelly motors" must find
        // 2, and "ZEN" must land on 3.
        core::OpenedTable<documents::NamRecord> names(context, core::systemTableName("NAM_FILE"),
                                                      documents::namLayout());
        for (const auto& [id, name] : {std::pair{1, "ACME SUPPLIES"}, std::pair{2, "KELLY MOTORS"},
                                       std::pair{3, "ZENITH PARTS"}}) {
            names.record = documents::NamRecord{};
            names.record.ID = id;
            names.record.NAME = name;
            QVERIFY(names.add().ok());
        }
        // Customer 7 is the only customer. Delivery tests expect its address copied onto the
        // order, with the post code "3008" stored as the number 3008.
        core::OpenedTable<documents::CusRecord> customers(
            context, core::systemTableName("CUS_FILE"), documents::cusLayout());
        customers.record = documents::CusRecord{};
        customers.record.ID = 7;
        customers.record.NAME = "RIVERSIDE BRANCH";
        customers.record.ADD1 = "4 QUAY STREET";
        customers.record.ADD2 = "DOCKLANDS";
        customers.record.CITY = "MELBOURNE";
        customers.record.STATE = "VIC";
        customers.record.POSTCODE = "3008";
        QVERIFY(customers.add().ok());
    }

    // A unit price shown for the first code does not stay when the code changes.
    void aChangedCodeTakesItsOwnPriceOnAnOrderLine() {
        // The scripted presenter records each message instead of showing a box. Each slot builds
        // its own, so shown() holds only that slot's messages.
        runtime::ScriptedPresenter presenter;
        onNewOrder([this](QDialog* form) {
            onNextModal([this](QDialog* line) {
                auto* code = line->findChild<QLineEdit*>("code");
                // After PART-A the unit shows its cost to two decimals. If the form kept a unit
                // once it was filled, the PART-B comparison below would fail.
                type(code, "PART-A");
                QCOMPARE(line->findChild<QLineEdit*>("unit")->text(),
                         QString::number(m_costA, 'f', 2));
                type(code, "PART-B");
                QCOMPARE(line->findChild<QLineEdit*>("unit")->text(),
                         QString::number(m_costB, 'f', 2));
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            click(form, QDialogButtonBox::Ok);
        });
        // The line just saved is the last in K_ID order; it must carry the second code and that
        // code's cost.
        const auto lines = rows("ORL_FILE", documents::orlLayout());
        QVERIFY(!lines.empty());
        QCOMPARE(lines.back().CODE, std::string("PART-B"));
        QCOMPARE(lines.back().UNIT, m_costB);
    }

    // A text line of 100 characters, typed in full, shows whole in its entry.
    void theTextLineFormShowsItsHundredCharactersWhole() {
        // leftJustified pads the sentence with dots to exactly 100 characters.
        const QString line = QString("Fitted new front brake pads and machined both discs, "
                                     "road tested; see the note on the rear tyres")
                                 .leftJustified(100, '.');
        runtime::ScriptedPresenter presenter;
        // The measurements are copied out and checked after the windows close. A failing QCOMPARE
        // or QVERIFY inside the handler lambda would return only from the lambda.
        int cursorLeft = 0, cursorRight = 0, entryWidth = 0, neededWidth = 0;
        onNewOrder([&](QDialog* form) {
            onNextModal([&](QDialog* textLine) {
                auto* details = textLine->findChild<QLineEdit*>("details");
                type(details, line);
                QCOMPARE(details->text(), line);
                // The cursor after the last character stands inside the entry, past the
                // width of the whole line: nothing scrolled out of sight.
                details->end(false);
                // The rectangle is in the entry's own coordinates. Left above 0 and right within
                // the width mean the end of the text is in view.
                const QRect cursor = details->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                cursorLeft = cursor.left();
                cursorRight = cursor.right();
                entryWidth = details->width();
                neededWidth = details->fontMetrics().horizontalAdvance(line);
                textLine->grab().save(testsupport::screenshot(m_dir, "text-line.png"));
                // Rejecting both the text line and the order stores nothing from this slot.
                textLine->reject();
            });
            click(form, "text");
            form->reject();
        });
        // The failure message carries all four numbers, so a clipped entry shows by how much.
        QVERIFY2(entryWidth >= neededWidth && cursorLeft > 0 && cursorRight <= entryWidth,
                 qPrintable(QString("cursor %1-%2, line %3, entry %4")
                                .arg(cursorLeft)
                                .arg(cursorRight)
                                .arg(neededWidth)
                                .arg(entryWidth)));
    }

    // A unit typed for the new code does count.
    void aUnitTypedAfterTheCodeChangeIsKept() {
        // The unit typed after PART-B replaces that code's price. The quantity 2 is typed after
        // it, and both must reach the saved line unchanged.
        runtime::ScriptedPresenter presenter;
        onNewOrder([](QDialog* form) {
            onNextModal([](QDialog* line) {
                auto* code = line->findChild<QLineEdit*>("code");
                type(code, "PART-A");
                type(code, "PART-B");
                type(line->findChild<QLineEdit*>("unit"), "99.99");
                type(line->findChild<QLineEdit*>("quantity"), "2");
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            click(form, QDialogButtonBox::Ok);
        });
        // back() is the line this slot just saved.
        const LineRecord line = rows("ORL_FILE", documents::orlLayout()).back();
        QCOMPARE(line.UNIT, 99.99);
        QCOMPARE(line.QTY, 2.0);
    }

    // OK applies the minimum order quantity though "Qty:" was never visited.
    void okRaisesAQuantityBelowTheMinimumAndSaysSo() {
        // MIN-2 fills the quantity with 1, below its minimum of 2. The first OK shows the WARNING,
        // sets 2 and keeps the line open; the second OK saves it.
        runtime::ScriptedPresenter presenter;
        onNewOrder([&presenter](QDialog* form) {
            onNextModal([&presenter](QDialog* line) {
                type(line->findChild<QLineEdit*>("code"), "MIN-2");
                QCOMPARE(line->findChild<QLineEdit*>("quantity")->text(), QString("1"));
                click(line, QDialogButtonBox::Ok);
                // Still visible means the first OK did not accept the line.
                QVERIFY(line->isVisible());
                QCOMPARE(presenter.shown().back().title, std::string("WARNING"));
                QCOMPARE(presenter.shown().back().text,
                         std::string("This part has a Minimum Order Quantity of 2"));
                QCOMPARE(line->findChild<QLineEdit*>("quantity")->text(), QString("2"));
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            click(form, QDialogButtonBox::Ok);
        });
        const LineRecord line = rows("ORL_FILE", documents::orlLayout()).back();
        QCOMPARE(line.CODE, std::string("MIN-2"));
        QCOMPARE(line.QTY, 2.0);
    }

    // "Deliver to" takes the customer's whole address, post code too; cleared, the
    // order keeps no delivery address to send.
    void deliverToCarriesThePostCodeAndClearingItClearsTheAddress() {
        // Typing "7" and Tab looks up customer 7 and shows its name beside the field. OK copies
        // the whole address into the order's delivery fields.
        runtime::ScriptedPresenter presenter;
        onNewOrder([](QDialog* form) {
            type(form->findChild<QLineEdit*>("deliverTo"), "7");
            QVERIFY(form->findChild<QLabel*>("deliverToName")->text().contains("RIVERSIDE"));
            click(form, QDialogButtonBox::Ok);
        });
        OrhRecord order = rows("ORH_FILE", documents::orhLayout()).back();
        QCOMPARE(order.BRANCHID, std::string("7"));
        QCOMPARE(order.DEL_ADD1, std::string("4 QUAY STREET"));
        QCOMPARE(order.DEL_STATE, std::string("VIC"));
        QCOMPARE(order.DEL_PCODE, 3008);

        // Reopens the order just saved: the last row of the list is selected, and "change" opens
        // its form.
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                // Typing an empty value clears the name shown; after OK every delivery field
                // checked here is blank and the post code is 0.
                type(form->findChild<QLineEdit*>("deliverTo"), "");
                QCOMPARE(form->findChild<QLabel*>("deliverToName")->text().trimmed(), QString());
                click(form, QDialogButtonBox::Ok);
            });
            auto* list = browse->findChild<QTableWidget*>("list");
            list->selectRow(list->rowCount() - 1);
            click(browse, "change");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseORH_FILE", &frame, m_path);
        order = rows("ORH_FILE", documents::orhLayout()).back();
        QCOMPARE(order.BRANCHID, std::string());
        QCOMPARE(order.DEL_NAME, std::string());
        QCOMPARE(order.DEL_ADD1, std::string());
        QCOMPARE(order.DEL_ADD3, std::string());
        QCOMPARE(order.DEL_PCODE, 0);
    }

    // A new hazardous line marks the order at once and, by air, the hazard check warns.
    void aHazardousLineShowsOnTheOrderAndIsCheckedForAir() {
        // AIR is chosen before any line exists, so the hazard mark on the form starts hidden.
        // Adding the HAZ-1 line shows the mark on the line and, back on the form, on the form too,
        // with the hazard message.
        runtime::ScriptedPresenter presenter;
        onNewOrder([&presenter](QDialog* form) {
            form->findChild<QComboBox*>("delivery")->setCurrentText("AIR");
            auto* hazard = form->findChild<QWidget*>("hazard");
            QVERIFY(hazard->isHidden());
            onNextModal([](QDialog* line) {
                type(line->findChild<QLineEdit*>("code"), "HAZ-1");
                QVERIFY(!line->findChild<QWidget*>("hazard")->isHidden());
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            QVERIFY(!hazard->isHidden());
            QVERIFY(presenter.shown().back().text.find("This ORDER Contains HAZARDOUS Items") !=
                    std::string::npos);
            // ROAD is set before OK, yet the stored header still has HAZARDOUS 1: the flag follows
            // the lines, not the delivery method.
            form->findChild<QComboBox*>("delivery")->setCurrentText("ROAD");
            click(form, QDialogButtonBox::Ok);
        });
        QCOMPARE(rows("ORH_FILE", documents::orhLayout()).back().HAZARDOUS, 1);
    }

    // A text line's text stands in the description column and runs across the row to
    // the total; the code column stays empty. Parts lines keep their own columns.
    void anOrderTextLineShowsInTheDescriptionAcrossTheRow() {
        // Column 1 holds the code, 2 the description and 5 the total. Row 0 is the parts line and
        // row 1 the text line.
        runtime::ScriptedPresenter presenter;
        const QString details = "DELIVER TO THE BACK DOOR, NOT THE SHOWROOM";
        onNewOrder([this, &details](QDialog* form) {
            onNextModal([](QDialog* line) {
                type(line->findChild<QLineEdit*>("code"), "PART-A");
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            onNextModal([&details](QDialog* line) {
                type(line->findChild<QLineEdit*>("details"), details);
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "text");
            auto* lines = form->findChild<QTableWidget*>("lines");
            QCOMPARE(lines->rowCount(), 2);
            QCOMPARE(lines->item(1, 1)->text(), QString());
            QCOMPARE(lines->item(1, 2)->text(), details);
            // A span of 3 from column 2 covers columns 2 to 4, so the text reaches the total
            // column.
            QCOMPARE(lines->columnSpan(1, 2), 3); // Desc, Qty and Unit
            QCOMPARE(lines->columnSpan(0, 2), 1);
            QCOMPARE(lines->item(0, 1)->text(), QString("PART-A"));
            // Both the total cells and their header are right-aligned.
            QVERIFY(lines->item(0, 5)->textAlignment() & Qt::AlignRight);
            QVERIFY(lines->horizontalHeaderItem(5)->textAlignment() & Qt::AlignRight);
            form->grab().save(testsupport::screenshot(m_dir, "order-text-line.png"));
            click(form, QDialogButtonBox::Ok);
        });
    }

    // The orders list has its Help.
    void theOrdersListOpensItsHelp() {
        QWidget frame;
        // Cleared first, so a page recorded by an earlier slot cannot satisfy the comparison.
        m_helpPage.clear();
        onNextModal([](QDialog* browse) {
            click(browse, "help");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseORH_FILE", &frame, m_path);
        QCOMPARE(m_helpPage, QString("orders"));
    }

    // The quick order header's date comes from the popup calendar.
    void theQuickOrderHeaderDateComesFromTheCalendar() {
        // QuickOrders runs with the price file and a part code. "insert" opens the header, and
        // "chooseDate" opens the calendar dialog.
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([](QDialog* quick) {
            onNextModal([](QDialog* header) {
                QCOMPARE(header->windowTitle(), QString("Quick Order Header"));
                auto* chooseDate = buttonOf(header, "chooseDate");
                QCOMPARE(chooseDate->text(), QString("..."));
                QCOMPARE(chooseDate->toolTip(), QString("Selec a Date from the Popup Calendar"));
                onNextModal([](QDialog* calendar) {
                    QCOMPARE(calendar->windowTitle(), QString("Select a Date"));
                    auto* days = calendar->findChild<QCalendarWidget*>("calendar");
                    days->setSelectedDate(QDate(2031, 3, 14));
                    // Emitting activated stands for the user choosing the day, which is what
                    // closes the calendar and fills the header's date.
                    emit days->activated(days->selectedDate());
                });
                click(header, "chooseDate");
                // The label shows the day and month with two digits each, then the four-digit
                // year.
                QCOMPARE(header->findChild<QLabel*>("date")->text(), QString("14/03/2031"));
                click(header, QDialogButtonBox::Ok);
            });
            click(quick, "insert");
            click(quick, "cancel");
        });
        // The header's OK stores the order even though the quick window is then cancelled; the
        // stored DATE formats to the day picked.
        coreui::ProcedureRegistry::instance().runList("QuickOrders", &frame, {m_path, "PART-A"});
        const OrhRecord order = rows("ORH_FILE", documents::orhLayout()).back();
        QCOMPARE(QString::fromStdString(runtime::formatDate(order.DATE)), QString("14/03/2031"));
    }

    // A supplier name typed into the EDI form is looked up by name; a name no
    // supplier has opens the selection there.
    void theEdiFormLooksATypedSupplierNameUp() {
        // The list is run with no path argument.
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            onNextModal([&presenter](QDialog* form) {
                auto* supplier = form->findChild<QLineEdit*>("supplier");
                // Typed in lower case, the full name still finds supplier 2. The field then holds
                // the number, and the name field is filled from it.
                type(supplier, "kelly motors");
                QCOMPARE(supplier->text(), QString("2"));
                QCOMPARE(form->findChild<QLineEdit*>("name")->text(), QString("KELLORD"));
                onNextModal([](QDialog* names) {
                    QCOMPARE(names->windowTitle(), QString("Browse Name & Addresss"));
                    auto* list = names->findChild<QTableWidget*>("list");
                    QCOMPARE(list->item(list->currentRow(), 0)->text(), QString("ZENITH PARTS"));
                    click(names, "select");
                });
                // "ZEN" is no supplier's full name, so the selection opens with ZENITH PARTS
                // current; "select" writes its number 3.
                type(supplier, "ZEN");
                QCOMPARE(supplier->text(), QString("3"));
                // Queued before Cancel, so the question Cancel asks about the unsaved new record
                // is answered Yes and the form closes.
                presenter.answerNext(runtime::Yes); // leave the new record unsaved
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEDI_File", &frame, {});
    }

    // "2.5x" on an order line is refused as not a number, on leaving "Qty:" and at
    // OK; the minimum order quantity does not stand in for it.
    void anOrderLineRefusesAQuantityThatIsNotANumber() {
        // Leaving "Qty:" with "2.5x" shows the message but keeps the text.
        runtime::ScriptedPresenter presenter;
        onNewOrder([&presenter](QDialog* form) {
            onNextModal([&presenter](QDialog* line) {
                type(line->findChild<QLineEdit*>("code"), "MIN-2");
                auto* quantity = line->findChild<QLineEdit*>("quantity");
                type(quantity, "2.5x");
                QCOMPARE(presenter.shown().back().text,
                         std::string("The value of Qty must be a number."));
                QCOMPARE(quantity->text(), QString("2.5x"));
                // The count is taken so the check after OK proves a new message was shown, not the
                // one already last.
                const auto shown = presenter.shown().size();
                click(line, QDialogButtonBox::Ok);
                QVERIFY(line->isVisible());
                QVERIFY(presenter.shown().size() > shown);
                QCOMPARE(presenter.shown().back().text,
                         std::string("The value of Qty must be a number."));
                // With a valid 3 the line saves 3, not MIN-2's minimum of 2.
                type(quantity, "3");
                click(line, QDialogButtonBox::Ok);
            });
            click(form, "parts");
            click(form, QDialogButtonBox::Ok);
        });
        const LineRecord line = rows("ORL_FILE", documents::orlLayout()).back();
        QCOMPARE(line.CODE, std::string("MIN-2"));
        QCOMPARE(line.QTY, 3.0);
    }

    // A discount above 100 % is refused with the range message; the line stays open.
    void anEstimateLineRefusesADiscountAboveAHundredPercent() {
        // The count is taken first, since earlier slots may have stored estimate lines.
        runtime::ScriptedPresenter presenter;
        const auto before = rows("ESL_FILE", documents::eslLayout()).size();
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            onNextModal([&presenter](QDialog* form) {
                onNextModal([&presenter](QDialog* line) {
                    type(line->findChild<QLineEdit*>("code"), "PART-A");
                    // 150 is refused on leaving the field with the Range Error title. OK is
                    // refused too, and the line stays open until 10 is typed.
                    type(line->findChild<QLineEdit*>("discount"), "150");
                    QCOMPARE(presenter.shown().back().title, std::string("Range Error"));
                    QCOMPARE(presenter.shown().back().text,
                             std::string("The value of Disc must be between 0.00 and 100.00."));
                    click(line, QDialogButtonBox::Ok);
                    QVERIFY(line->isVisible());
                    type(line->findChild<QLineEdit*>("discount"), "10");
                    click(line, QDialogButtonBox::Ok);
                });
                // F3 on the estimate form opens the parts line handled above. Afterwards the form
                // lists the one line saved.
                press(form, Qt::Key_F3);
                QCOMPARE(form->findChild<QTableWidget*>("lines")->rowCount(), 1);
                click(form, QDialogButtonBox::Ok);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
        const auto lines = rows("ESL_FILE", documents::eslLayout());
        QCOMPARE(lines.size(), before + 1);
        // The stored line keeps the discount of 10, and its total is still above zero.
        QCOMPARE(lines.back().DISC, 10.0);
        QVERIFY(lines.back().TOTAL > 0);
    }

    // "abc" in the quick order's quantity is not a number, whatever the minimum.
    void aQuickOrderRefusesAQuantityThatIsNotANumber() {
        // The order count is taken so the check at the end shows that cancelling stored no order.
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        const auto ordersBefore = rows("ORH_FILE", documents::orhLayout()).size();
        onNextModal([this, &presenter](QDialog* quick) {
            auto* quantity = quick->findChild<QLineEdit*>("quantity");
            type(quantity, "abc");
            // Exactly one message after leaving the field: the minimum of MIN-2 adds no second
            // one.
            QCOMPARE(presenter.shown().size(), std::size_t{1});
            QCOMPARE(presenter.shown()[0].text, std::string("The value of Qty must be a number."));
            QCOMPARE(quantity->text(), QString("abc"));
            QVERIFY(quick->grab().save(testsupport::screenshot(m_dir, "quick-order-abc.png")));
            // OK with "abc" shows the message again and leaves the window open.
            click(quick, "ok");
            QVERIFY(quick->isVisible());
            QCOMPARE(presenter.shown().back().text,
                     std::string("The value of Qty must be a number."));
            click(quick, "cancel");
        });
        coreui::ProcedureRegistry::instance().runList("QuickOrders", &frame, {m_path, "MIN-2"});
        QCOMPARE(rows("ORH_FILE", documents::orhLayout()).size(), ordersBefore);
    }

    // "Deliver To" picked in the quick order header stores the customer and its whole
    // address, as the order form does.
    void theQuickOrderHeaderStoresTheDeliveryCustomer() {
        // The header's "chooseCustomer" opens the customer list with RIVERSIDE BRANCH current, the
        // only customer seeded. "select" fills the header.
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([](QDialog* quick) {
            onNextModal([](QDialog* header) {
                onNextModal([](QDialog* customers) {
                    auto* list = customers->findChild<QTableWidget*>("list");
                    QCOMPARE(list->item(list->currentRow(), 0)->text(),
                             QString("RIVERSIDE BRANCH"));
                    click(customers, "select");
                });
                click(header, "chooseCustomer");
                // The label shows the name and the city, so more than the name reaches the header.
                const QString shown = header->findChild<QLabel*>("deliverToName")->text();
                QVERIFY2(shown.contains("RIVERSIDE BRANCH") && shown.contains("MELBOURNE"),
                         qPrintable(shown));
                click(header, QDialogButtonBox::Ok);
            });
            click(quick, "insert");
            click(quick, "ok");
        });
        coreui::ProcedureRegistry::instance().runList("QuickOrders", &frame, {m_path, "PART-A"});
        const OrhRecord order = rows("ORH_FILE", documents::orhLayout()).back();
        // The city is stored as the third delivery address line, and the post code as a number.
        QCOMPARE(order.BRANCHID, std::string("7"));
        QCOMPARE(order.DEL_NAME, std::string("RIVERSIDE BRANCH"));
        QCOMPARE(order.DEL_ADD1, std::string("4 QUAY STREET"));
        QCOMPARE(order.DEL_ADD2, std::string("DOCKLANDS"));
        QCOMPARE(order.DEL_ADD3, std::string("MELBOURNE"));
        QCOMPARE(order.DEL_PCODE, 3008);
    }

    // OK on the EDI form with a required field blank names the field and focuses it.
    void theEdiFormNamesABlankRequiredField() {
        // The first OK on an empty form names the supplier; after the supplier is set, the name
        // field is emptied to reach the second required field.
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([this, &presenter](QDialog* browse) {
            onNextModal([this, &presenter](QDialog* form) {
                auto* supplier = form->findChild<QLineEdit*>("supplier");
                // The form must be the active window, or focusWidget() would not report the field
                // the form focused.
                QApplication::setActiveWindow(form);
                click(form, QDialogButtonBox::Ok);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().back().title, std::string("REQUIRED FIELD"));
                QCOMPARE(presenter.shown().back().text, std::string("Please Select the Supplier"));
                QCOMPARE(QApplication::focusWidget(), supplier);
                type(supplier, "kelly motors");
                auto* name = form->findChild<QLineEdit*>("name");
                // Typing the supplier fills the name, as the earlier EDI slot shows, so it is
                // cleared here to leave the name blank.
                type(name, "");
                click(form, QDialogButtonBox::Ok);
                QVERIFY(form->isVisible());
                QCOMPARE(presenter.shown().back().text,
                         std::string("Please Enter the Order File Name"));
                QVERIFY(form->grab().save(testsupport::screenshot(m_dir, "edi-required.png")));
                QCOMPARE(QApplication::focusWidget(), name);
                presenter.answerNext(runtime::Yes); // leave the new record unsaved
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEDI_File", &frame, {});
        // The EDI table stays empty because both EDI slots cancel their new record.
        QVERIFY(rows("EDI_FILE", documents::ediLayout()).empty());
    }

    // Print before OK prints the estimate as the form shows it: the header is saved
    // first, and the user told so.
    void printingFromTheEstimateFormPrintsWhatItShows() {
        runtime::ScriptedPresenter presenter;
        // Reset so a header recorded by an earlier print cannot satisfy the checks.
        m_printed.reset();
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            onNextModal([&presenter](QDialog* form) {
                type(form->findChild<QLineEdit*>("customer"), "2");
                onNextModal([](QDialog* line) {
                    type(line->findChild<QLineEdit*>("code"), "PART-A");
                    click(line, QDialogButtonBox::Ok);
                });
                // F3 opens the parts line for PART-A; "print" is clicked while the estimate is
                // still unsaved.
                press(form, Qt::Key_F3);
                click(form, "print");
                QVERIFY(presenter.shown().back().text.find("was saved first") != std::string::npos);
                // The form is cancelled after printing, yet the printed header has customer 2. Its
                // DOCTOTAL equals the sum of the stored line totals, so the header saved first
                // already carried the line.
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
        QVERIFY(m_printed.has_value());
        QCOMPARE(m_printed->CUSTID, std::string("2"));
        QVERIFY(m_printedLines > 0);
        QCOMPARE(m_printed->DOCTOTAL, m_printedLines);
    }

    // "Customer >" starts the selection at the name typed.
    void customerSelectionStartsAtTheTypedName() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                auto* customer = form->findChild<QLineEdit*>("customer");
                // setText without Tab leaves the name unaccepted, so the button, not the field's
                // lookup, must find ZENITH PARTS from "ZEN".
                customer->setText("ZEN");
                onNextModal([](QDialog* names) {
                    auto* list = names->findChild<QTableWidget*>("list");
                    QCOMPARE(list->item(list->currentRow(), 0)->text(), QString("ZENITH PARTS"));
                    click(names, "select");
                });
                click(form, "chooseCustomer");
                // Selecting writes the chosen name's number, 3, into the field.
                QCOMPARE(customer->text(), QString("3"));
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
    }

    // The estimate's parts line: weight, "No Charge Item" and the hazard mark; a code
    // the price file lacks is never saved unpriced when the part pick is cancelled.
    void anEstimatePartsLineShowsItsPartAndIsNeverSavedUnpriced() {
        // The count is taken first so the last check shows that no estimate line was added.
        runtime::ScriptedPresenter presenter;
        const auto before = rows("ESL_FILE", documents::eslLayout()).size();
        QWidget frame;
        onNextModal([&presenter](QDialog* browse) {
            onNextModal([&presenter](QDialog* form) {
                onNextModal([&presenter](QDialog* line) {
                    QCOMPARE(line->findChild<QCheckBox*>("noCharge")->text(),
                             QString("No Charge Item"));
                    type(line->findChild<QLineEdit*>("code"), "HAZ-1");
                    // The weight label and the hazard mark come from HAZ-1's price file row.
                    QCOMPARE(line->findChild<QLabel*>("weight")->text().trimmed(),
                             QString("1.2500"));
                    QVERIFY(!line->findChild<QWidget*>("hazard")->isHidden());
                    auto* noCharge = line->findChild<QCheckBox*>("noCharge");
                    // The click lands near the left edge, on the box's indicator, not at the
                    // widget's centre; "No Charge Item" then brings the line total to 0.00.
                    QTest::mouseClick(noCharge, Qt::LeftButton, {},
                                      QPoint(6, noCharge->height() / 2));
                    QVERIFY(noCharge->isChecked());
                    QCOMPARE(line->findChild<QLabel*>("total")->text().trimmed(), QString("0.00"));
                    auto* code = line->findChild<QLineEdit*>("code");
                    code->selectAll();
                    // The unknown code is typed without Tab, so Return below is what first accepts
                    // it.
                    QTest::keyClicks(code, "NOT-IN-FILE");
                    onNextModal([](QDialog* picker) {
                        QCOMPARE(picker->windowTitle(), QString("Browse the Price File"));
                        picker->reject();
                    });
                    // Enter accepts the code (the pick opens) and then presses OK.
                    QTest::keyClick(code, Qt::Key_Return);
                    // The cancelled pick leaves the line open with the "not in the price file"
                    // message, so the line is not saved unpriced.
                    QVERIFY(line->isVisible());
                    QVERIFY(presenter.shown().back().text.find("not in the price file") !=
                            std::string::npos);
                    // Queued before Cancel, so the save question is answered No and nothing is
                    // stored.
                    presenter.answerNext(runtime::No); // "save the changes?" No
                    click(line, QDialogButtonBox::Cancel);
                });
                press(form, Qt::Key_F3);
                QCOMPARE(form->findChild<QTableWidget*>("lines")->rowCount(), 0);
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "insert");
            click(browse, "close");
        });
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
        QCOMPARE(rows("ESL_FILE", documents::eslLayout()).size(), before);
    }

    // A finalised estimate opens in "View ONLY mode": F2 and F3 open no line form.
    void aFinalisedEstimateTakesNoLinesByKey() {
        runtime::ScriptedPresenter presenter;
        QWidget frame;
        onNextModal([](QDialog* browse) {
            onNextModal([](QDialog* form) {
                // The first form is a new estimate, finalised and saved. The list's last row is
                // then that estimate, reopened with "change".
                click(form, "finalise");
                click(form, QDialogButtonBox::Ok);
            });
            click(browse, "insert");
            auto* list = browse->findChild<QTableWidget*>("list");
            list->selectRow(list->rowCount() - 1);
            onNextModal([](QDialog* form) {
                // In view-only mode the line buttons are hidden, and F2 and F3 open no line form.
                QVERIFY(!buttonOf(form, "text")->isVisible());
                QVERIFY(!buttonOf(form, "parts")->isVisible());
                QVERIFY(!opensAWindow(form, Qt::Key_F2));
                QVERIFY(!opensAWindow(form, Qt::Key_F3));
                click(form, QDialogButtonBox::Cancel);
            });
            click(browse, "change");
            click(browse, "close");
        });
        // Lines are counted around the whole run. The last stored header keeps STATUS 1.
        const auto linesBefore = rows("ESL_FILE", documents::eslLayout()).size();
        coreui::ProcedureRegistry::instance().run("BrowseEstimates", &frame, m_path);
        QCOMPARE(rows("ESL_FILE", documents::eslLayout()).size(), linesBefore);
        QCOMPARE(rows("ESH_FILE", documents::eshLayout()).back().STATUS, 1);
    }
};

} // namespace

QTEST_MAIN(DocumentFormsTest)
#include "document_forms_test.moc"
