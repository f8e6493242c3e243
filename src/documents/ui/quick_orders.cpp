/*
 * Implements the "Quick Orders" dialog, which puts one part from a price file into an open order.
 * The part's code, description, unit and total are shown with a quantity entry. Below them is a
 * list of open orders, which Insert, Change and Delete maintain through editHeader and the order
 * table. Each quantity entry is checked against the part's minimum and repriced without tax. OK
 * takes the quantity, needs a highlighted order, reprices with that order's TAXEXEMPT value and
 * stores the line through quickOrderPart. registerQuickOrders opens the dialog from a price file
 * and part code passed as a list.
 */
#include "documents/ui/quick_orders.h"

#include "documents/contact_lookups.h"
#include "documents/delivery_address.h"
#include "documents/document_contacts.h"
#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/ui/date_pick.h"
#include "documents/ui/document_text.h"
#include "documents/ui/line_fields.h"
#include "documents/ui/supplier_choice.h"
#include "forms/record_form.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/list_columns.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/window_geometry.h"
#include "pricefile/app_paths.h"
#include "pricefile/control_table.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/ini_file.h"
#include "runtime/messages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace documentsui {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

// The section name under which the window geometry and column widths are stored and restored.
const QString kProcedure = QStringLiteral("QuickOrders");
// The column order must match the cells that reload builds for each row.
const std::vector<coreui::ListColumn> kColumns = {
    {"Date", "@d17"}, {"DocNo", "@n_7"}, {"Supplier", "@s40"}, {"Total", kMoney}};

// "Quick Order Header": supplier and deliver-to of a new or open order. A new
// order is numbered and stored first; cancelled, it goes and gives its number back.
bool editHeader(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
                documents::DocumentContacts& suppliers, bool adding, QWidget* parent) {
    if (adding) {
        const runtime::IniFile ini(core::appPaths().programIni);
        OrhRecord header;
        header.DATE = runtime::today();
        header.DOCTYPE = documents::kOrderType;
        header.COSTRATE = "N";
        header.SUPPID = "0";
        // The delivery method and tax certificate defaults come from "User Settings" in the
        // program ini. The delivery method falls back to "AIR".
        header.DELIVERYMETHOD = ini.get("User Settings", "DefaultDeliveryMethod", "AIR");
        header.TAXEXEMPT = ini.get("User Settings", "TaxCert", "");
        const std::int64_t number = documents::nextDocumentNumber(context, documents::kOrderType);
        // A number of 0 means no number was issued, so nothing has been stored yet.
        if (number == 0) return false;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        // When the header cannot be stored, its number is given back and is not lost.
        if (!documents::addWithNextId(orders, header)) {
            documents::returnDocumentNumber(context, documents::kOrderType, number);
            return false;
        }
    }
    QDialog dialog(parent);
    dialog.setObjectName("QuickOrderHeader");
    dialog.setWindowTitle("Quick Order Header");
    auto* form = new QFormLayout(&dialog);
    // header is a reference to the table's record buffer, so the date, supplier and deliver-to
    // buttons change it at once. Only OK writes it.
    OrhRecord& header = orders.record;
    auto* date = new QLabel(QString::fromStdString(runtime::formatDate(header.DATE)));
    date->setObjectName("date");
    auto* chooseDate = new QPushButton("...");
    chooseDate->setObjectName("chooseDate");
    chooseDate->setToolTip("Selec a Date from the Popup Calendar");
    QObject::connect(chooseDate, &QPushButton::clicked, &dialog, [&] {
        if (const auto day = pickDate(header.DATE, &dialog)) {
            header.DATE = *day;
            date->setText(QString::fromStdString(runtime::formatDate(*day)));
        }
    });
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date, 1);
    dateRow->addWidget(chooseDate);
    form->addRow("Date:", dateRow);
    form->addRow("Doc Type:", new QLabel(QString::fromStdString(header.DOCTYPE)));
    form->addRow("Doc No:", new QLabel(QString::number(header.DOCNO.toScaled(0))));
    auto* supplier = new QLabel(QString::fromStdString(header.SUPPID) + "  " +
                                QString::fromStdString(suppliers.find(header.SUPPID).name));
    supplier->setObjectName("supplier");
    auto* chooseSupplier = new QPushButton("...");
    chooseSupplier->setObjectName("chooseSupplier");
    QObject::connect(chooseSupplier, &QPushButton::clicked, &dialog, [&] {
        // The chosen row carries the supplier identifier first and the name second.
        const auto chosen = chooseDocumentContact(&dialog, suppliers.fromLinkedProgram());
        if (!chosen) return;
        header.SUPPID = chosen->at(0).toStdString();
        supplier->setText(chosen->at(0) + "  " + chosen->at(1));
    });
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(supplier, 1);
    supplierRow->addWidget(chooseSupplier);
    form->addRow("Supplier", supplierRow);
    auto* deliverTo = new QLabel(nameAndPlace(header.DEL_NAME, header.DEL_ADD2, header.DEL_ADD3));
    deliverTo->setObjectName("deliverToName");
    auto* chooseCustomer = new QPushButton("...");
    chooseCustomer->setObjectName("chooseCustomer");
    QObject::connect(chooseCustomer, &QPushButton::clicked, &dialog, [&] {
        const auto chosen = coreui::ProcedureRegistry::instance().lookup("SelectCUS_FILE", &dialog);
        // A cancelled selection, or a customer code with no record, leaves the deliver-to address
        // as it was.
        if (!chosen || chosen->isEmpty()) return;
        const auto customer = documents::customerRecord(context, chosen->at(0).toStdString());
        if (!customer) return;
        documents::deliverTo(header, *customer);
        deliverTo->setText(nameAndPlace(header.DEL_NAME, header.DEL_ADD2, header.DEL_ADD3));
    });
    auto* deliverRow = new QHBoxLayout;
    deliverRow->addWidget(deliverTo, 1);
    deliverRow->addWidget(chooseCustomer);
    form->addRow(" Deliver To", deliverRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // OK reports success only when the update finished.
    if (dialog.exec() == QDialog::Accepted)
        return core::updateRecord(orders, false) == core::WriteResult::Done;
    // Cancel removes a newly added header. Its number is given back only when the delete finished,
    // so a number is never reused while its header is still stored.
    if (adding && core::deleteRecord(context, orders) == core::WriteResult::Done)
        documents::returnDocumentNumber(context, documents::kOrderType, header.DOCNO.toScaled(0));
    return false;
}

class QuickOrders : public QDialog {
public:
    // The members are built in declaration order, so m_context is constructed before the tables
    // and contacts that are opened in it. The line starts as a new parts line of the part.
    QuickOrders(const documents::OrderedPart& ordered, QWidget* parent)
        : QDialog(parent), m_ordered(ordered),
          m_orders(m_context, core::systemTableName("ORH_FILE"), documents::orhLayout()),
          m_names(m_context, core::systemTableName("NAM_FILE"), documents::namLayout()),
          m_suppliers(m_context), m_line(documents::newPartsLine(ordered, false)) {
        setObjectName(kProcedure);
        setWindowTitle("Quick Orders");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(partGroup());
        m_list = new QTableWidget;
        m_list->setObjectName("list");
        coreui::setUpRecordList(m_list);
        coreui::setUpColumns(m_list, kColumns, kProcedure);
        layout->addWidget(m_list, 1);
        layout->addLayout(buttons());
        // The width that fits the list and a height of 420 serve as defaults until the stored
        // geometry is restored over them.
        resize(coreui::fittingWidth(this, m_list), 420);
        coreui::WindowGeometry::restore(this, kProcedure);
        reload(0);
        showLine();
    }
    // The geometry and column widths are stored when the dialog is destroyed, whichever button
    // closed it.
    ~QuickOrders() override {
        coreui::WindowGeometry::store(this, kProcedure);
        coreui::storeColumnWidths(m_list, kProcedure);
    }

private:
    QGroupBox* partGroup() {
        auto* group = new QGroupBox("Quantity of Part to Order");
        auto* form = new QFormLayout(group);
        form->addRow("Code:", new QLabel(QString::fromStdString(m_ordered.part.CODE)));
        form->addRow(" Desc:", new QLabel(QString::fromStdString(m_ordered.part.DESC)));
        m_quantity = coreui::textEntry("quantity", 10);
        connect(m_quantity, &QLineEdit::editingFinished, this, [this] { takeQuantity(); });
        form->addRow("Qty:", m_quantity);
        m_unit = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("total");
        form->addRow("Unit:", m_unit);
        form->addRow("Total:", m_total);
        // The HAZARDOUS label depends on the part's SPARE field as read by orderSpare.
        if (documents::orderSpare(m_ordered.part.SPARE).hazardous)
            form->addRow(new QLabel("HAZARDOUS"));
        return group;
    }

    QHBoxLayout* buttons() {
        auto* row = new QHBoxLayout;
        // add creates a named button, connects its click to the given action and appends it to the
        // row.
        const auto add = [&](const char* text, const char* name, auto action) {
            auto* button = coreui::dialogButton(text, name);
            connect(button, &QPushButton::clicked, this, action);
            row->addWidget(button);
        };
        add("&Insert", "insert", [this] {
            if (editHeader(m_context, m_orders, m_suppliers, true, this))
                reload(m_orders.position());
        });
        add("&Change", "change", [this] {
            if (highlighted() && editHeader(m_context, m_orders, m_suppliers, false, this))
                reload(m_orders.position());
        });
        add("&Delete", "delete", [this] {
            // The list is reloaded from the start even when nothing was highlighted or the delete
            // was declined.
            if (highlighted() &&
                core::confirmDelete("Order " + std::to_string(m_orders.record.DOCNO.toScaled(0))))
                core::deleteRecord(m_context, m_orders);
            reload(0);
        });
        add("OK", "ok", [this] { order(); });
        add("Cancel", "cancel", [this] { reject(); });
        return row;
    }

    // The open orders, the one at `highlight` highlighted.
    void reload(store::Position highlight) {
        // m_positions runs parallel to the rows: row i shows the order stored at m_positions[i].
        m_positions.clear();
        m_list->setRowCount(0);
        m_orders.setKey(m_orders.key("K_DOCNO"));
        while (m_orders.next()) {
            const OrhRecord& h = m_orders.record;
            // Only order-type headers with STATUS below 1, the open ones, are listed.
            if (h.DOCTYPE != documents::kOrderType || h.STATUS >= 1) continue;
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            const QStringList cells = {QString::fromStdString(runtime::formatDate(h.DATE)),
                                       QString::number(h.DOCNO.toScaled(0)),
                                       QString::fromStdString(m_suppliers.find(h.SUPPID).name),
                                       money(h.TOTAL)};
            for (int c = 0; c < cells.size(); ++c)
                m_list->setItem(row, c,
                                coreui::listCell(cells[c], kColumns[static_cast<std::size_t>(c)]));
            m_positions.push_back(m_orders.position());
            if (m_orders.position() == highlight) m_list->selectRow(row);
        }
        // When no row matched `highlight`, the first row is selected, so OK has an order to use
        // whenever the list is not empty.
        if (m_list->currentRow() < 0 && m_list->rowCount() > 0) m_list->selectRow(0);
    }

    bool highlighted() {
        const int row = m_list->currentRow();
        // The highlighted order is read back into m_orders.record, which the callers use next.
        // This gives false when there is no row or the read fails.
        return row >= 0 && row < static_cast<int>(m_positions.size()) &&
               m_orders.reget(m_positions[static_cast<std::size_t>(row)]).ok();
    }

    void showLine() {
        m_quantity->setText(QString::number(m_line.QTY));
        m_unit->setText(money(m_line.UNIT));
        m_total->setText(money(m_line.TOTAL));
    }

    // A quantity below the part's minimum is raised to it, with the warning; false,
    // after saying so, when the entry does not hold a quantity.
    bool takeQuantity() {
        double quantity = 0;
        if (!coreui::takeNumber(m_quantity, kQuantityField, quantity)) return false;
        // A typed quantity below MIN_ORDER is replaced. For example, 2 with a minimum of 5 shows
        // the message and becomes 5, with the cursor left on "Qty:".
        if (const auto minimum = documents::raisedToMinimum(quantity, m_ordered.part.MIN_ORDER)) {
            runtime::showMessage({"ERROR",
                                  "This part has a Minimum Order Quantity of " +
                                      std::to_string(m_ordered.part.MIN_ORDER),
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            quantity = *minimum;
            m_quantity->setFocus();
        }
        m_line.QTY = quantity;
        // This preview pricing passes false. order() prices again with the chosen order's
        // TAXEXEMPT value before storing.
        documents::recalculatePartsLine(m_line, m_ordered.part, m_ordered.prices, false,
                                        std::nullopt);
        showLine();
        return true;
    }

    void order() {
        if (!takeQuantity()) return;
        // The quantity is taken before the order check, so a refused quantity stops OK first.
        if (!highlighted()) {
            runtime::showMessage({"Quick Orders", "Choose the order the part goes into.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            return;
        }
        // A copy of the header is handed to quickOrderPart, not the table's record buffer.
        OrhRecord header = m_orders.record;
        documents::recalculatePartsLine(m_line, m_ordered.part, m_ordered.prices,
                                        !header.TAXEXEMPT.empty(), std::nullopt);
        const store::Status status =
            documents::quickOrderPart(m_context, header, m_line, m_ordered.prices);
        // On a failed store, the standard message 31 names the table and the error, and the dialog
        // stays open.
        if (!status) {
            core::standardMessage(31, {core::tableLabel(m_orders.name()), core::errorItem(status)});
            return;
        }
        accept();
    }

    documents::OrderedPart m_ordered;
    core::TableContext m_context;
    core::OpenedTable<OrhRecord> m_orders;
    // Kept open while the list shows a supplier on each row.
    core::OpenedTable<documents::NamRecord> m_names;
    documents::DocumentContacts m_suppliers;
    LineRecord m_line;
    QLineEdit* m_quantity = nullptr;
    QLabel* m_unit = nullptr;
    QLabel* m_total = nullptr;
    QTableWidget* m_list = nullptr;
    // One table position per listed row, refilled by every reload.
    std::vector<store::Position> m_positions;
};

} // namespace

void registerQuickOrders() {
    coreui::ProcedureRegistry::instance().addList(
        "QuickOrders", [](QWidget* parent, const QStringList& arguments) {
            // At least the price file and the part code are needed, otherwise the call does
            // nothing.
            if (arguments.size() < 2) return;
            const auto ordered =
                documents::partForOrder(arguments[0].toStdString(), arguments[1].toStdString());
            // A part that the price file does not hold opens no dialog.
            if (!ordered) return;
            QuickOrders(*ordered, parent).exec();
        });
}

} // namespace documentsui
