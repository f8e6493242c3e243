// moc cannot read the C++20 library headers these pull in; it does not need them.
#ifndef Q_MOC_RUN
#include "documents/document_numbers.h"
#include "documents/document_rules.h"
#include "documents/document_tables.h"
#include "documents/document_types.h"
#include "documents/ui/estimate_form.h"
#include "documents/ui/order_form.h"
#include "frame/startup.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#endif
#include "runtime/messages.h"
#include "support/document_folder.h"
#include "support/modal_steps.h"
#include "support/temp_dir.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace {

using testsupport::buttonOf;
using testsupport::onNextModal;

// Sends a real mouse press and release to the button instead of calling click().
void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Finds the dialog's standard button of the given kind and clicks it with the mouse.
void clickBox(QDialog* dialog, QDialogButtonBox::StandardButton which) {
    click(testsupport::standardButton(dialog, which));
}

// Types `text` into the entry `name` of `dialog` and leaves it with Tab.
void type(QDialog* dialog, const char* name, const QString& text) {
    auto* entry = dialog->findChild<QLineEdit*>(name);
    QVERIFY(entry);
    // The dialog must be the active window before typing, or the keys may not reach the entry. The
    // wait fails the test if it never becomes active.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    entry->setFocus();
    // Selecting everything first makes the typed text replace the entry's contents instead of
    // adding to them.
    entry->selectAll();
    QTest::keyClicks(entry, text);
    // Leaving with Tab ends the entry the way a user would, so the form reacts to the finished
    // value.
    QTest::keyClick(entry, Qt::Key_Tab);
}

// The header forms of orders and estimates on stored headers, their lines saved
// through the line forms, with the mouse and the keyboard.
class HeaderFollowsLinesTest : public QObject {
    Q_OBJECT
private:
    testsupport::TempDir m_dir;
    std::string m_priceFile;
    // One context shared by every test and by storedOrder, so all of them see the same tables.
    core::TableContext m_context;

    // Looks the order up by K_DOCNO through a fresh table on the shared context and returns its
    // record buffer.
    documents::OrhRecord storedOrder(const runtime::Decimal& docno) {
        core::OpenedTable<documents::OrhRecord> orders(m_context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        orders.record.DOCNO = docno;
        orders.get(orders.key("K_DOCNO"));
        return orders.record;
    }

private slots:
    void initTestCase() {
        testsupport::startDocumentFolder(m_dir);
        m_priceFile = m_dir.file("SHOP.TPS");
        core::PriceFile file(m_context, m_priceFile);
        file.TAX.record = core::TaxRecord{"*", 10, 0};
        QVERIFY(file.TAX.add().ok());
        // Two parts: P186 costing 186.53 and HZ costing 20 with a SPARE value. The order lines
        // below are priced at these costs.
        for (const auto& [code, cost, spare] :
             {std::tuple{"P186", 186.53, ""}, {"HZ", 20.0, "H000012500"}}) {
            file.CAT.record = core::CatRecord{};
            file.CAT.record.CODE = code;
            file.CAT.record.DESC = std::string("PART ") + code;
            file.CAT.record.COST = cost;
            file.CAT.record.SPARE = spare;
            QVERIFY(file.CAT.add().ok());
        }
    }

    // A line saved, then Cancel: the stored header has the line's totals and hazard
    // flag, and not the header entry the user typed and gave up.
    void aSavedLineStaysInTheHeaderWhenTheOrderFormIsCancelled() {
        runtime::ScriptedPresenter presenter;
        presenter.answerNext(runtime::No); // do not save the header's changes
        core::OpenedTable<documents::OrhRecord> orders(m_context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        documents::OrhRecord header;
        // A fresh header with the next order number, stored before the form opens so the form
        // changes a stored record.
        header.DOCNO = runtime::Decimal::fromScaled(
            documents::nextDocumentNumber(m_context, documents::kOrderType), 0);
        header.DOCTYPE = documents::kOrderType;
        header.DATE = runtime::today();
        header.DELIVERYMETHOD = "ROAD";
        QVERIFY(documents::addWithNextId(orders, header).ok());
        onNextModal([](QDialog* form) {
            // This typed discount is the header entry that Cancel later throws away.
            type(form, "discount", "5");
            onNextModal([](QDialog* line) {
                type(line, "code", "HZ");
                clickBox(line, QDialogButtonBox::Ok);
            });
            click(buttonOf(form, "parts"));
            onNextModal([](QDialog* line) {
                type(line, "code", "P186");
                clickBox(line, QDialogButtonBox::Ok);
            });
            click(buttonOf(form, "parts"));
            QCOMPARE(form->findChild<QTableWidget*>("lines")->rowCount(), 2);
            // 186.53 + 20 = 206.53. Adding each line's 10 percent tax, rounded to cents (18.65 + 2
            // = 20.65), gives 227.18.
            QCOMPARE(form->findChild<QLabel*>("orderTotal")->text().trimmed(), QString("227.18"));
            clickBox(form, QDialogButtonBox::Cancel);
        });
        // Cancel makes runOrderForm return false, but each line was already saved by its own OK.
        QVERIFY(!documentsui::runOrderForm(m_context, orders, m_priceFile, {},
                                           core::FormRequest::Change, nullptr));
        const documents::OrhRecord stored = storedOrder(header.DOCNO);
        QCOMPARE(stored.TOTAL, 227.18); // 186.53 + 20 and their tax of 18.65 + 2
        QCOMPARE(stored.TAX, 20.65);
        QCOMPARE(stored.HAZARDOUS, 1);
        QCOMPARE(stored.WEIGHT, 1.25);
        // A discount of 0 shows the typed 5 was dropped with the rest of the header's edits.
        QCOMPARE(stored.DISC, 0.0);
    }

    // A line saved while the header form holds the user's entries: OK keeps both,
    // without "changed by another station".
    void theOrderFormSavesItsEntriesOverTheTotalsItsLinesWrote() {
        runtime::ScriptedPresenter presenter;
        core::OpenedTable<documents::OrhRecord> orders(m_context, core::systemTableName("ORH_FILE"),
                                                       documents::orhLayout());
        // Opens the first order in K_ID order, the one the previous test stored with two lines, so
        // this test relies on running after it.
        orders.setKey(orders.key("K_ID"));
        QVERIFY(orders.next().ok());
        const runtime::Decimal docno = orders.record.DOCNO;
        onNextModal([](QDialog* form) {
            // The typed discount stays in the form while the line's save rewrites the stored
            // header's totals.
            type(form, "discount", "7");
            onNextModal([](QDialog* line) {
                type(line, "code", "P186");
                clickBox(line, QDialogButtonBox::Ok);
            });
            click(buttonOf(form, "parts"));
            clickBox(form, QDialogButtonBox::Ok);
        });
        QVERIFY(documentsui::runOrderForm(m_context, orders, m_priceFile, {},
                                          core::FormRequest::Change, nullptr));
        // None of the messages may carry the "Record Was Not Updated" title; if one does, its text
        // is printed.
        for (const runtime::Message& shown : presenter.shown())
            QVERIFY2(shown.title != "Record Was Not Updated", shown.text.c_str());
        const documents::OrhRecord stored = storedOrder(docno);
        QCOMPARE(stored.DISC, 7.0);
        // The earlier 227.18 plus another P186 line of 186.53 and its tax of 18.65 gives 432.36.
        QCOMPARE(stored.TOTAL, 432.36);
    }

    // A cancelled estimate keeps its saved lines, and its total is theirs.
    void aCancelledEstimateKeepsTheTotalOfItsSavedLines() {
        runtime::ScriptedPresenter presenter;
        core::OpenedTable<documents::EshRecord> estimates(
            m_context, core::systemTableName("ESH_FILE"), documents::eshLayout());
        documents::EshRecord header;
        header.DOCNO = runtime::Decimal::fromScaled(
            documents::nextDocumentNumber(m_context, documents::kEstimateType), 0);
        header.DOCTYPE = documents::kEstimateType;
        header.DATE = runtime::today();
        QVERIFY(documents::addWithNextId(estimates, header).ok());
        onNextModal([](QDialog* form) {
            // Two P186 lines with typed prices and quantities: 110 × 2 = 220 and 33 × 1 = 33.
            for (const auto& [unit, quantity] : {std::pair{"110", "2"}, {"33", "1"}}) {
                onNextModal([unit, quantity](QDialog* line) {
                    type(line, "code", "P186");
                    type(line, "unit", unit);
                    type(line, "quantity", quantity);
                    clickBox(line, QDialogButtonBox::Ok);
                });
                click(buttonOf(form, "parts"));
            }
            // 220 + 33 = 230, and 10 percent tax of 23 makes 253.00.
            QCOMPARE(form->findChild<QLabel*>("estimateTotal")->text().trimmed(),
                     QString("253.00"));
            clickBox(form, QDialogButtonBox::Cancel);
        });
        // Cancel makes runEstimateForm return false, yet the stored header must still carry its
        // lines' totals.
        QVERIFY(!documentsui::runEstimateForm(m_context, estimates, m_priceFile, {},
                                              core::FormRequest::Change, false, nullptr));
        estimates.record.DOCNO = header.DOCNO;
        QVERIFY(estimates.get(estimates.key("K_DOCNO")).ok());
        QCOMPARE(estimates.record.DOCTOTAL, 253.0);
        QCOMPARE(estimates.record.TOTAL_TAX, 23.0);
    }
};

} // namespace

QTEST_MAIN(HeaderFollowsLinesTest)
#include "header_follows_lines_test.moc"
