#include "documents/ui/order_windows.h"

#include "documents/contact_lookups.h"
#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "documents/order_lines.h"
#include "documents/order_sending.h"
#include "forms/ui/app_icons.h"
#include "forms/ui/form_dialog.h"
#include "forms/ui/form_fields.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/control_table.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>

namespace documentsui {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

const QStringList kDeliveryMethods = {"AIR",  "ROAD",    "RAIL", "SEPERATE",
                                      "POST", "PICK-UP", "OTHER"};

QString money(double value) {
    return coreui::pictureText(value, "@n-12.2");
}

// The air-freight checks of finalising: true when the order may be finalised.
bool passesAirChecks(const OrhRecord& order) {
    if (documents::hazardousByAir(order.DELIVERYMETHOD, order.HAZARDOUS == 1)) {
        runtime::showMessage({"EXCESS WEIGHT",
                              "WARNING\nThis ORDER Contains HAZARDOUS Items\nFor Shipment by AIR, "
                              "Either remove them or \nChange the Method of Shipment",
                              runtime::Ok, runtime::Ok, runtime::Icon::Critical});
        return false;
    }
    const auto ctl = core::readControlRecord();
    const double maximum = ctl ? ctl->MAXWEIGHT.toDouble() : 0;
    if (!documents::excessWeightByAir(order.DELIVERYMETHOD, order.WEIGHT, maximum)) return true;
    const runtime::Button change = runtime::showMessage(
        {"EXCESS WEIGHT",
         "WARNING\nThe Unpacked Weight of this ORDER Exceeds\nthe Nominated Maximum Weight of " +
             coreui::pictureText(maximum, "@n5.2").toStdString() + "Kg\nFor Shipment by " +
             order.DELIVERYMETHOD + "\n\nChange Delivery Method?",
         runtime::Yes | runtime::No, runtime::No, runtime::Icon::Warning});
    return change != runtime::Yes;
}

// The parts line form, on a stored line.
class PartsLineForm : public coreui::FormDialog<LineRecord> {
public:
    PartsLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                  const OrhRecord& order, const std::string& priceFile, bool adding,
                  QWidget* parent)
        : FormDialog(context, lines, core::FormRequest::Change, "UpdateOrder_Parts", parent),
          m_order(order), m_priceFile(priceFile) {
        setWindowTitle(QString::fromStdString(
            (adding ? "Adding a Part to " : "Changing a Part on ") + order.DOCTYPE));
        auto* form = new QFormLayout;
        m_code = coreui::textEntry("code", 20);
        m_quantity = coreui::textEntry("quantity", 12);
        m_unit = coreui::textEntry("unit", 12);
        m_noCharge = coreui::checkBox("noCharge", "No Charge Item");
        m_noCharge->setToolTip("Check this item to nominate NO Charge");
        m_desc = new QLabel;
        m_weight = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("total");
        m_hazard = new QLabel("HAZARDOUS");
        form->addRow("Code:", m_code);
        form->addRow("Desc:", m_desc);
        form->addRow("Weight:", m_weight);
        form->addRow(m_noCharge);
        form->addRow("Qty:", m_quantity);
        form->addRow("Unit:", m_unit);
        form->addRow("Total:", m_total);
        form->addRow(m_hazard);
        const bool stockOrder = order.COSTRATE == "S";
        m_noCharge->setVisible(stockOrder && order.TOTAL >= documents::stockOrderMinValue());
        connect(m_code, &QLineEdit::editingFinished, this, [this] { recalculate(); });
        connect(m_quantity, &QLineEdit::editingFinished, this, [this] { takeQuantity(); });
        connect(m_unit, &QLineEdit::editingFinished, this, [this] { recalculate(); });
        connect(m_noCharge, &QCheckBox::clicked, this, [this] { takeNoCharge(); });
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        const LineRecord& line = form().record();
        m_code->setText(QString::fromStdString(line.CODE));
        m_desc->setText(QString::fromStdString(line.DESC));
        m_weight->setText(coreui::pictureText(line.WEIGHT, "@n-12.4"));
        m_quantity->setText(QString::number(line.QTY));
        m_unit->setText(QString::number(line.UNIT, 'f', 2));
        m_total->setText(money(line.TOTAL));
        m_noCharge->setChecked(line.NOCHARGE == 1);
        m_hazard->setVisible(line.HAZARDOUS == "H");
    }
    bool takeRecord() override {
        recalculate();
        if (form().record().CODE.empty()) {
            runtime::showMessage({"Order Line", "Type the code of a part of the price file.",
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            return false;
        }
        return true;
    }
    QWidget* firstField() override { return m_code; }

private:
    void takeQuantity() {
        const auto ordered =
            documents::partForOrder(m_priceFile, m_code->text().trimmed().toStdString());
        const int minimum = ordered ? ordered->part.MIN_ORDER : 0;
        if (const auto raised =
                documents::raisedToMinimum(m_quantity->text().toDouble(), minimum)) {
            runtime::showMessage(
                {"WARNING", "This part has a Minimum Order Quantity of " + std::to_string(minimum),
                 runtime::Ok, runtime::Ok, runtime::Icon::Warning});
            m_quantity->setText(QString::number(*raised));
            m_quantity->setFocus();
        }
        recalculate();
    }

    void takeNoCharge() {
        LineRecord& line = form().record();
        const double minimum = documents::stockOrderMinValue();
        if (m_noCharge->isChecked() &&
            !documents::noChargeAllowed(m_order.TOTAL, line.TOTAL, minimum)) {
            m_noCharge->setChecked(false);
            runtime::showMessage({"MINIMUM REQUIREMENT ERROR",
                                  "This Would Cause The Order Total To Be Less Than \nThe Required "
                                  "Minimum Value of " +
                                      coreui::pictureText(minimum, "@N$10.2").toStdString(),
                                  runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        }
        recalculate();
    }

    void recalculate() {
        LineRecord& line = form().record();
        line.CODE = m_code->text().trimmed().toStdString();
        line.QTY = m_quantity->text().toDouble();
        line.NOCHARGE = m_noCharge->isChecked() ? 1 : 0;
        const auto ordered = documents::partForOrder(m_priceFile, line.CODE);
        if (!ordered) {
            line.DESC.clear();
            showRecord();
            return;
        }
        if (line.QTY == 0 && ordered->part.MIN_ORDER > 0) line.QTY = ordered->part.MIN_ORDER;
        const double typed = m_unit->text().toDouble();
        documents::recalculatePartsLine(
            line, ordered->part, ordered->prices, !m_order.TAXEXEMPT.empty(),
            typed > 0 && typed != ordered->prices.costEx ? std::optional<double>(typed)
                                                         : std::nullopt);
        showRecord();
    }

    OrhRecord m_order;
    std::string m_priceFile;
    QLineEdit* m_code;
    QLineEdit* m_quantity;
    QLineEdit* m_unit;
    QCheckBox* m_noCharge;
    QLabel* m_desc;
    QLabel* m_weight;
    QLabel* m_total;
    QLabel* m_hazard;
};

// The text line form, on a stored line.
class TextLineForm : public coreui::FormDialog<LineRecord> {
public:
    TextLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines, bool adding,
                 QWidget* parent)
        : FormDialog(context, lines, core::FormRequest::Change, "UpdateOrder_Text", parent) {
        setWindowTitle(adding ? "Adding a Text Line" : "Changing a ext Line");
        auto* form = new QFormLayout;
        m_details = coreui::textEntry("details", 100);
        m_total = coreui::textEntry("total", 12);
        form->addRow("Details", m_details);
        form->addRow("Total:", m_total);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(okCancelButtons());
        restorePlace();
        showRecord();
    }

protected:
    void showRecord() override {
        m_details->setText(QString::fromStdString(form().record().DETAILS));
        m_total->setText(QString::number(form().record().TOTAL, 'f', 2));
    }
    bool takeRecord() override {
        form().record().DETAILS = m_details->text().toStdString();
        return coreui::takeNumber(m_total, "@n-12.2", form().record().TOTAL);
    }
    QWidget* firstField() override { return m_details; }

private:
    QLineEdit* m_details;
    QLineEdit* m_total;
};

// "Update the ORH_FILE File": the order header and its lines.
class OrderForm : public coreui::FormDialog<OrhRecord> {
public:
    OrderForm(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
              std::string priceFile, bool adding, QWidget* parent)
        : FormDialog(context, orders, core::FormRequest::Change, "UpdateORH_FILE", parent),
          m_context(context), m_priceFile(std::move(priceFile)),
          m_lines(context, core::systemTableName("ORL_FILE"), documents::orlLayout()),
          m_adding(adding) {
        setWindowTitle("Update the ORH_FILE File");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("Changing Orders"));
        layout->addLayout(headerFields());
        layout->addWidget(lineList(), 1);
        layout->addLayout(lineButtons());
        layout->addLayout(totals());
        m_buttons = okCancelButtons();
        layout->addWidget(m_buttons);
        restorePlace();
        showRecord();
        refreshLines();
    }

protected:
    void showRecord() override {
        const OrhRecord& order = form().record();
        m_number->setText(QString::number(order.DOCNO.toScaled(0)) + "   " +
                          QString::fromStdString(order.DOCTYPE) + "   " +
                          QString::fromStdString(runtime::formatDate(order.DATE)));
        m_supplier->setText(QString::fromStdString(order.SUPPID));
        m_supplierName->setText(
            QString::fromStdString(documents::supplierRecord(m_context, order.SUPPID).NAME));
        m_status->setText(order.STATUS == 1 ? "Closed" : "Open");
        m_delivery->setCurrentText(QString::fromStdString(order.DELIVERYMETHOD));
        m_orderType->setCurrentIndex(order.COSTRATE == "S" ? 1 : 0);
        m_taxCertificate->setText(QString::fromStdString(order.TAXEXEMPT));
        m_weight->setText(coreui::pictureText(order.WEIGHT, "@n-12.4"));
        m_flags->setText(QString(order.TRANSMITTED == 1 ? "TRANSMITTED  " : "") +
                         (order.HAZARDOUS == 1 ? "HAZARDOUS" : ""));
        const bool open = order.STATUS != 1;
        for (QPushButton* button : m_lineButtons)
            button->setVisible(open);
        m_finalise->setVisible(open && !m_adding);
        // A finalised order is only looked at: no OK, and Cancel closes.
        m_buttons->button(QDialogButtonBox::Ok)->setVisible(open);
        m_buttons->button(QDialogButtonBox::Cancel)->setText(open ? "Cancel" : "&Close");
    }
    bool takeRecord() override {
        OrhRecord& order = form().record();
        order.SUPPID = m_supplier->text().trimmed().toStdString();
        if (order.SUPPID.empty()) order.SUPPID = "0";
        order.DELIVERYMETHOD = m_delivery->currentText().toStdString();
        order.COSTRATE = m_orderType->currentIndex() == 1 ? "S" : "N";
        order.TAXEXEMPT = m_taxCertificate->text().trimmed().toStdString();
        if (order.TAXEXEMPT.empty()) {
            order.TAXREASON = 0;
            order.TAXSIGNATURE.clear();
        }
        return true;
    }
    QWidget* firstField() override { return m_supplier; }

private:
    QGridLayout* headerFields() {
        auto* grid = new QGridLayout;
        m_number = new QLabel;
        m_number->setObjectName("number");
        m_supplier = coreui::textEntry("supplier", 6);
        m_supplierName = new QLabel;
        auto* chooseSupplier = new QPushButton("Supplier >");
        chooseSupplier->setObjectName("chooseSupplier");
        chooseSupplier->setAutoDefault(false);
        connect(chooseSupplier, &QPushButton::clicked, this, [this] {
            const auto chosen =
                coreui::ProcedureRegistry::instance().lookup("SelectNAM_FILE", this);
            if (!chosen) return;
            m_supplier->setText(chosen->at(0));
            m_supplierName->setText(chosen->at(1));
        });
        m_status = new QLabel;
        m_status->setObjectName("status");
        m_delivery = new QComboBox;
        m_delivery->setObjectName("delivery");
        m_delivery->addItems(kDeliveryMethods);
        m_orderType = new QComboBox;
        m_orderType->addItems({"Normal", " Stock"});
        m_taxCertificate = coreui::textEntry("taxCertificate", 10);
        m_weight = new QLabel;
        m_flags = new QLabel;
        m_flags->setObjectName("flags");
        grid->addWidget(new QLabel("Doc No:"), 0, 0);
        grid->addWidget(m_number, 0, 1, 1, 2);
        grid->addWidget(new QLabel(" Supplier:"), 1, 0);
        grid->addWidget(m_supplier, 1, 1);
        grid->addWidget(m_supplierName, 1, 2);
        grid->addWidget(chooseSupplier, 1, 3);
        grid->addWidget(new QLabel("Status:"), 2, 0);
        grid->addWidget(m_status, 2, 1);
        grid->addWidget(m_flags, 2, 2);
        grid->addWidget(new QLabel("Order Type:"), 3, 0);
        grid->addWidget(m_orderType, 3, 1);
        grid->addWidget(new QLabel("Delivery by:"), 4, 0);
        grid->addWidget(m_delivery, 4, 1);
        grid->addWidget(new QLabel("Tax Certificate"), 5, 0);
        grid->addWidget(m_taxCertificate, 5, 1);
        grid->addWidget(new QLabel(" Weight:"), 6, 0);
        grid->addWidget(m_weight, 6, 1);
        return grid;
    }

    QTableWidget* lineList() {
        m_list = new QTableWidget(0, 6);
        m_list->setObjectName("lines");
        m_list->setHorizontalHeaderLabels({"", "Code", "Desc", "Qty", "Unit", "Total"});
        coreui::setUpRecordList(m_list);
        m_list->setColumnWidth(0, 24); // the hazard mark
        return m_list;
    }

    QHBoxLayout* lineButtons() {
        auto* row = new QHBoxLayout;
        const auto add = [&](const char* text, const char* name, auto action) {
            auto* button = coreui::dialogButton(text, name);
            connect(button, &QPushButton::clicked, this, action);
            row->addWidget(button);
            return button;
        };
        m_lineButtons = {add(" &Parts", "parts", [this] { addLine(documents::kPartsLine); }),
                         add("  &Text", "text", [this] { addLine(documents::kTextLine); }),
                         add("&Edit", "edit", [this] { editLine(); }),
                         add("&Delete", "deleteLine", [this] { deleteLine(); })};
        m_finalise = add("&Finalize", "finalise", [this] { finalise(); });
        return row;
    }

    QHBoxLayout* totals() {
        auto* row = new QHBoxLayout;
        m_subTotal = new QLabel;
        m_tax = new QLabel;
        m_total = new QLabel;
        m_total->setObjectName("orderTotal");
        row->addWidget(new QLabel("Sub Total (ex GST)"));
        row->addWidget(m_subTotal);
        row->addWidget(new QLabel("GST Total"));
        row->addWidget(m_tax);
        row->addWidget(new QLabel("Total (Inc GST) "));
        row->addWidget(m_total);
        return row;
    }

    void refreshLines() {
        OrhRecord& order = form().record();
        m_positions.clear();
        m_list->setRowCount(0);
        m_lines.record.DOCNO = order.DOCNO;
        m_lines.setKeyAt(m_lines.key("K_D_ID"));
        while (m_lines.next() && m_lines.record.DOCNO == order.DOCNO) {
            const LineRecord& line = m_lines.record;
            const int row = m_list->rowCount();
            m_list->insertRow(row);
            const bool text = line.TYPE == documents::kTextLine;
            const QStringList cells = {line.HAZARDOUS == "H" ? "H" : "",
                                       QString::fromStdString(text ? line.DETAILS : line.CODE),
                                       QString::fromStdString(line.DESC),
                                       text ? QString() : QString::number(line.QTY),
                                       text ? QString() : money(line.UNIT),
                                       money(line.TOTAL)};
            for (int c = 0; c < cells.size(); ++c)
                m_list->setItem(row, c, new QTableWidgetItem(cells[c]));
            m_positions.push_back(m_lines.position());
        }
        double subTotal = 0;
        if (documents::recalculateOrderTotals(m_context, order, subTotal)) {
            m_subTotal->setText(money(subTotal));
            m_tax->setText(money(order.TAX));
            m_total->setText(money(order.TOTAL));
            m_weight->setText(coreui::pictureText(order.WEIGHT, "@n-12.4"));
        }
    }

    bool editingRefused() {
        if (form().record().STATUS != 1) return false;
        runtime::showMessage({"Order",
                              form().record().DOCTYPE + " Finalised, Editing Not Permitted",
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        return true;
    }

    void addLine(std::int32_t type) {
        if (editingRefused()) return;
        LineRecord line;
        line.DOCNO = form().record().DOCNO;
        line.TYPE = type;
        line.QTY = type == documents::kPartsLine ? 1 : 0;
        if (!documents::addWithNextId(m_lines, line)) return;
        runLineForm(true);
    }

    void editLine() {
        if (editingRefused()) return;
        const int row = m_list->currentRow();
        if (row < 0 || row >= static_cast<int>(m_positions.size())) return;
        if (!m_lines.reget(m_positions[static_cast<std::size_t>(row)])) return;
        runLineForm(false);
    }

    void runLineForm(bool adding) {
        const bool saved =
            m_lines.record.TYPE == documents::kTextLine
                ? TextLineForm(m_context, m_lines, adding, this).exec() == QDialog::Accepted
                : PartsLineForm(m_context, m_lines, form().record(), m_priceFile, adding, this)
                          .exec() == QDialog::Accepted;
        if (!saved && adding) m_lines.erase();
        refreshLines();
        if (saved && m_lines.record.TYPE == documents::kPartsLine) {
            takeRecord();
            if (!passesAirChecks(form().record())) m_delivery->setFocus();
        }
    }

    void deleteLine() {
        if (editingRefused()) return;
        const int row = m_list->currentRow();
        if (row < 0 || row >= static_cast<int>(m_positions.size())) return;
        if (m_lines.reget(m_positions[static_cast<std::size_t>(row)]))
            core::RecordForm<LineRecord>(m_context, m_lines, core::FormRequest::Delete).remove();
        refreshLines();
    }

    void finalise() {
        takeRecord();
        OrhRecord& order = form().record();
        if (!passesAirChecks(order)) {
            m_delivery->setFocus();
            return;
        }
        order.STATUS = 1;
        order.TRANSMITTED = 0;
        if (saveRecord()) showRecord();
    }

    core::TableContext& m_context;
    std::string m_priceFile;
    core::OpenedTable<LineRecord> m_lines;
    bool m_adding;
    QLabel* m_number = nullptr;
    QLineEdit* m_supplier = nullptr;
    QLabel* m_supplierName = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_delivery = nullptr;
    QComboBox* m_orderType = nullptr;
    QLineEdit* m_taxCertificate = nullptr;
    QLabel* m_weight = nullptr;
    QLabel* m_flags = nullptr;
    QTableWidget* m_list = nullptr;
    std::vector<store::Position> m_positions;
    std::vector<QPushButton*> m_lineButtons;
    QPushButton* m_finalise = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QLabel* m_subTotal = nullptr;
    QLabel* m_tax = nullptr;
    QLabel* m_total = nullptr;
};

// A new order is primed, numbered and stored before its form opens; cancelled, it
// goes with its lines and gives its number back.
bool runOrderForm(core::TableContext& context, core::OpenedTable<OrhRecord>& orders,
                  const std::string& priceFile, core::FormRequest request, QWidget* parent) {
    const bool adding = request == core::FormRequest::Insert;
    if (adding) {
        const auto ctl = core::readControlRecord();
        OrhRecord header;
        header.DATE = runtime::today();
        header.DOCTYPE = documents::kOrderType;
        header.SUPPID = "0";
        header.COSTRATE = "N";
        header.DELIVERYMETHOD = ctl ? ctl->DEFDELIVERYMETHOD : "AIR";
        const std::int64_t number = documents::nextDocumentNumber(context, documents::kOrderType);
        if (number == 0) return false;
        header.DOCNO = runtime::Decimal::fromScaled(number, 0);
        if (!documents::addWithNextId(orders, header)) return false;
    }
    OrderForm form(context, orders, priceFile, adding, parent);
    if (form.exec() == QDialog::Accepted) return true;
    if (adding && core::deleteRecord(context, orders) == core::WriteResult::Done)
        documents::returnDocumentNumber(context, documents::kOrderType,
                                        orders.record.DOCNO.toScaled(0));
    return false;
}

// The questions of "&Send", asked with message boxes.
documents::SendAnswers sendQuestions() {
    const auto number = [](const OrhRecord& o) {
        return o.DOCTYPE + " No. " +
               coreui::pictureText(static_cast<double>(o.DOCNO.toScaled(0)), "@n_7").toStdString();
    };
    return {[number](const OrhRecord& o) {
                return runtime::showMessage(
                           {"", number(o) + " Not Finalised ! \n\nFinalise it NOW ? ",
                            runtime::Yes | runtime::No, runtime::Yes, runtime::Icon::Question}) ==
                       runtime::Yes;
            },
            [number](const OrhRecord& o) {
                return runtime::showMessage(
                           {"TRANSMITT " + o.DOCTYPE,
                            number(o) +
                                "\nHas Alreay Been Transmitted !\n\nAre You Sure That You "
                                "Wish To Transmitt\nThis " +
                                o.DOCTYPE + " Again",
                            runtime::Yes | runtime::No, runtime::Yes, runtime::Icon::Question}) ==
                       runtime::Yes;
            }};
}

// Sends `docnos` and says what was not sent and why.
void sendAndReport(core::TableContext& context, const std::vector<std::int64_t>& docnos) {
    for (const auto& outcome :
         documents::sendOrders(context, docnos, sendQuestions(), documents::remoteSettings()))
        if (!outcome.sent)
            runtime::showMessage(
                {outcome.hazardous ? "EXCESS WEIGHT" : "PROCESS ERROR",
                 "ORDER No. " + std::to_string(outcome.docno) + " was not sent: " + outcome.reason,
                 runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

void browseOrders(QWidget* parent, const QString& priceFile) {
    core::TableContext context;
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                        documents::orhLayout());
    // Kept open while the list shows a supplier on each row.
    core::OpenedTable<documents::NamRecord> names(context, core::systemTableName("NAM_FILE"),
                                                  documents::namLayout());
    const std::string path = priceFile.toStdString();
    // Tagged orders by identifier, so they are sent in the order they were made.
    auto tagged = std::make_shared<std::map<std::int32_t, std::int64_t>>();
    const QIcon tag = coreui::appIcon(coreui::AppIcon::Tag);
    std::vector<coreui::BrowseColumn<OrhRecord>> columns = {
        {"Date",
         [](const OrhRecord& o) { return QString::fromStdString(runtime::formatDate(o.DATE)); },
         false},
        {"", [](const OrhRecord&) { return QString(); }, false,
         [tagged, tag](const OrhRecord& o) { return tagged->count(o.ID) ? tag : QIcon(); }},
        {"Doc No", [](const OrhRecord& o) { return QString::number(o.DOCNO.toScaled(0)); }},
        {"Doc Type", [](const OrhRecord& o) { return QString::fromStdString(o.DOCTYPE); }, false},
        {"Supplier",
         [&context](const OrhRecord& o) {
             return QString::fromStdString(documents::supplierRecord(context, o.SUPPID).NAME);
         },
         false},
        {"Total", [](const OrhRecord& o) { return money(o.TOTAL) + (o.HAZARDOUS ? " H" : ""); }}};
    auto form = [&context, &orders, path](core::FormRequest request, QWidget* owner) {
        return runOrderForm(context, orders, path, request, owner);
    };
    coreui::BrowseSetup<OrhRecord> setup{"BrowseORH_FILE", "Browse Orders",    "Orders",
                                         "K_D_DOCNO",      std::move(columns), form};
    setup.moreOrders = {{"Estimates", "K_D_D_DOCNO"}, {"Invoices", "K_DT_ID"}};
    coreui::RecordBrowse<OrhRecord> browse(context, orders, std::move(setup), parent);
    browse.addKey(Qt::Key_Space, [&browse, &orders, tagged] {
        if (!browse.highlighted()) return;
        if (!tagged->erase(orders.record.ID))
            (*tagged)[orders.record.ID] = orders.record.DOCNO.toScaled(0);
        browse.reload(orders.position());
        browse.moveDown();
    });
    browse.addButton("&Send", "send", [&browse, &orders, &context, tagged] {
        std::vector<std::int64_t> docnos;
        for (const auto& [id, docno] : *tagged)
            docnos.push_back(docno);
        if (docnos.empty() && browse.highlighted())
            docnos.push_back(orders.record.DOCNO.toScaled(0));
        if (docnos.empty()) return;
        sendAndReport(context, docnos);
        tagged->clear();
        browse.reload(0);
    });
    browse.exec();
}

} // namespace

void registerOrderWindows() {
    coreui::ProcedureRegistry::instance().add("BrowseORH_FILE", browseOrders);
}

} // namespace documentsui
