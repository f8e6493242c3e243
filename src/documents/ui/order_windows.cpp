/*
 * Opens the "Browse Orders" list over the order header table and shows only records of the order
 * type, with icons that mark open, tagged, finalised-but-unsent and hazardous orders. Space tags
 * or untags the highlighted order in a map shared with the Tag column and the Send button. Send
 * sends the tagged orders, or the highlighted one when none are tagged, and shows a message for
 * each outcome that has a reason. It then clears the tags and reopens in the order form each order
 * stopped for hazardous goods. Print, Help and the export go through the procedure registry or
 * runTransfer, and registerOrderWindows offers the list under one name in two forms.
 */
#include "documents/ui/order_windows.h"

#include "documents/document_contacts.h"
#include "documents/document_types.h"
#include "documents/order_sending.h"
#include "documents/order_transfer.h"
#include "documents/ui/document_text.h"
#include "documents/ui/order_form.h"
#include "documents/ui/transfer_run.h"
#include "forms/ui/app_icons.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/messages.h"

#include <map>
#include <memory>

namespace documentsui {
namespace {

using documents::OrhRecord;

// The questions of "&Send", asked with message boxes.
documents::SendAnswers sendQuestions() {
    // Builds the heading shared by both questions, such as the document type, then " No. ", then
    // the document number formatted with the "@n_7" picture.
    const auto number = [](const OrhRecord& o) {
        return o.DOCTYPE + " No. " +
               coreui::pictureText(static_cast<double>(o.DOCNO.toScaled(0)), "@n_7").toStdString();
    };
    // The first answer is asked of an order that is not finalised, and Yes means finalise it now.
    // The second is asked of an order already transmitted, and Yes means send it again. Both
    // default to Yes.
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

// Sends `docnos` and says what was not sent and why; returns the orders the
// hazardous-goods check stopped (set back to open, to be corrected).
std::vector<std::int64_t> sendAndReport(core::TableContext& context,
                                        const std::vector<std::int64_t>& docnos) {
    std::vector<std::int64_t> stopped;
    for (const auto& outcome :
         documents::sendOrders(context, docnos, sendQuestions(), documents::remoteSettings())) {
        // An outcome with no reason gets no message, so a plain successful send is silent.
        if (outcome.reason.empty()) continue;
        // A hazardous stop always gets the "EXCESS WEIGHT" title. Otherwise the outcome's own
        // title is used, and "PROCESS ERROR" when that title is empty.
        const std::string title = outcome.hazardous       ? "EXCESS WEIGHT"
                                  : outcome.title.empty() ? "PROCESS ERROR"
                                                          : outcome.title;
        runtime::showMessage({title,
                              "ORDER No. " + std::to_string(outcome.docno) +
                                  (outcome.sent ? " was sent. " : " was not sent: ") +
                                  outcome.reason,
                              runtime::Ok, runtime::Ok, runtime::Icon::Warning});
        // Only hazardous outcomes are handed back, whether or not the order was marked sent.
        if (outcome.hazardous) stopped.push_back(outcome.docno);
    }
    return stopped;
}

// The list's columns: the date marked while the order is open, the tag mark, the
// type marked while finalised but not sent, the total marked for hazardous goods.
std::vector<coreui::BrowseColumn<OrhRecord>>
orderColumns(std::shared_ptr<std::map<std::int32_t, std::int64_t>> tagged,
             std::shared_ptr<documents::DocumentContacts> suppliers) {
    const auto icon = [](coreui::AppIcon which) { return coreui::appIcon(which); };
    // The icons are loaded once here and copied into the column lambdas that show them.
    const QIcon attention = icon(coreui::AppIcon::Attention), tag = icon(coreui::AppIcon::Tag),
                greenDot = icon(coreui::AppIcon::GreenDot), hazard = icon(coreui::AppIcon::Hazard);
    // Each column gives a heading, the cell text, its picture and, optionally, an icon per record.
    // The empty-headed column holds only the Tag icon, taken from the shared map.
    std::vector<coreui::BrowseColumn<OrhRecord>> columns = {
        {"Date",
         [](const OrhRecord& o) { return QString::fromStdString(runtime::formatDate(o.DATE)); },
         "@d17", [attention](const OrhRecord& o) { return o.STATUS == 0 ? attention : QIcon(); }},
        {"", [](const OrhRecord&) { return QString(); }, "@s1",
         [tagged, tag](const OrhRecord& o) { return tagged->count(o.ID) ? tag : QIcon(); }},
        {"Doc No", [](const OrhRecord& o) { return QString::number(o.DOCNO.toScaled(0)); }, "@n_7"},
        {"Doc Type", [](const OrhRecord& o) { return QString::fromStdString(o.DOCTYPE); }, "@s10",
         [greenDot](const OrhRecord& o) {
             // The green dot needs both conditions: STATUS 1 (finalised) and TRANSMITTED 0.
             return o.STATUS == 1 && o.TRANSMITTED == 0 ? greenDot : QIcon();
         }},
        {"Supplier",
         [suppliers](const OrhRecord& o) {
             // The supplier name is cut to 40 characters to match the "@s40" picture.
             return QString::fromStdString(suppliers->find(o.SUPPID).name.substr(0, 40));
         },
         "@s40"},
        {"Total", [](const OrhRecord& o) { return money(o.TOTAL); }, kMoney,
         [hazard](const OrhRecord& o) { return o.HAZARDOUS == 1 ? hazard : QIcon(); }}};
    return columns;
}

// "Browse Orders" on the parts of `priceFile`, `taggedParts` being the parts tagged
// in the catalogue that the order form can import.
void browseOrders(QWidget* parent, const QString& priceFile,
                  const std::vector<std::string>& taggedParts) {
    core::TableContext context;
    // The context and table are locals of this call, and the form and key lambdas capture them by
    // reference. They stay valid only because browse.exec() blocks until the list closes.
    core::OpenedTable<OrhRecord> orders(context, core::systemTableName("ORH_FILE"),
                                        documents::orhLayout());
    const std::string path = priceFile.toStdString();
    // Tagged orders by identifier, so they are sent in the order they were made.
    auto tagged = std::make_shared<std::map<std::int32_t, std::int64_t>>();
    // One contact lookup is shared by the Supplier column and every row.
    auto suppliers = std::make_shared<documents::DocumentContacts>(context);
    auto form = [&context, &orders, path, taggedParts](core::FormRequest request, QWidget* owner) {
        return runOrderForm(context, orders, path, taggedParts, request, owner);
    };
    coreui::BrowseSetup<OrhRecord> setup{"BrowseORH_FILE",
                                         "Browse Orders",
                                         "Orders",
                                         "K_D_DOCNO",
                                         orderColumns(tagged, suppliers),
                                         form};
    // Records of other document types in the same table are hidden from this list.
    setup.shown = [](const OrhRecord& o) { return o.DOCTYPE == documents::kOrderType; };
    setup.moreOrders = {{"Estimates", "K_D_D_DOCNO"}, {"Invoices", "K_DT_ID"}};
    coreui::RecordBrowse<OrhRecord> browse(context, orders, std::move(setup), parent);
    // Return and Enter open the change form only for an order that is not finalised (STATUS other
    // than 1).
    const auto changeUnlessFinalised = [&browse, &orders] {
        if (browse.highlighted() && orders.record.STATUS != 1)
            browse.act(core::FormRequest::Change);
    };
    browse.addKey(Qt::Key_Return, changeUnlessFinalised);
    browse.addKey(Qt::Key_Enter, changeUnlessFinalised);
    // Space toggles the tag. When erase removes nothing, the order is added with its document
    // number. The list is reloaded at the same position and moves down, so repeated presses tag
    // consecutive rows.
    browse.addKey(Qt::Key_Space, [&browse, &orders, tagged] {
        if (!browse.highlighted()) return;
        if (!tagged->erase(orders.record.ID))
            (*tagged)[orders.record.ID] = orders.record.DOCNO.toScaled(0);
        browse.reload(orders.position());
        browse.moveDown();
    });
    browse.addButton("&Print", "print", [&browse, &orders] {
        if (browse.highlighted())
            coreui::ProcedureRegistry::instance().run(
                "PrintOrder", &browse, QString::number(orders.record.DOCNO.toScaled(0)));
    });
    browse.addButton("Export to &Linked Program", "transfer", [&browse, &orders, path] {
        if (!browse.highlighted()) return;
        // The order is copied into a local that the callback captures by reference. runTransfer
        // must therefore finish with the callback before this lambda returns.
        const OrhRecord order = orders.record;
        runTransfer(
            "Transfering Order ", {"Order " + std::to_string(order.DOCNO.toScaled(0)), "order"},
            [&order, &path](core::TableContext& worker, const linked::ActiveLink& link,
                            const documents::TransferProgress& progress) {
                return documents::transferOrder(worker, order, path, link, progress);
            },
            &browse);
    });
    browse.addButton("&Send", "send", [&browse, &orders, &context, tagged, form] {
        // std::map iterates in ascending identifier order, so the tagged orders are sent in that
        // order, not in the order they were tagged.
        std::vector<std::int64_t> docnos;
        for (const auto& [id, docno] : *tagged)
            docnos.push_back(docno);
        // With no tags, the highlighted order alone is sent. With neither, nothing happens.
        if (docnos.empty() && browse.highlighted())
            docnos.push_back(orders.record.DOCNO.toScaled(0));
        if (docnos.empty()) return;
        const std::vector<std::int64_t> stopped = sendAndReport(context, docnos);
        // The tags are dropped after every send, whatever the outcomes were.
        tagged->clear();
        // An order stopped for hazardous goods by air opens to be corrected.
        for (const std::int64_t docno : stopped) {
            // The record buffer is cleared and only DOCNO is set, so the K_DOCNO lookup positions
            // on that order before the form opens. An order that cannot be fetched is skipped.
            orders.clear();
            orders.record.DOCNO = runtime::Decimal::fromScaled(docno, 0);
            if (orders.get(orders.key("K_DOCNO"))) form(core::FormRequest::Change, &browse);
        }
        // The list is reloaded from position 0, because the sends and corrections may have changed
        // any row.
        browse.reload(0);
    });
    browse.addButton("Help", "help", [&browse] {
        coreui::ProcedureRegistry::instance().run("Help", &browse, "orders");
    });
    browse.exec();
}

} // namespace

void registerOrderWindows() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // The plain entry point carries no tagged catalogue parts.
    registry.add("BrowseORH_FILE", [](QWidget* parent, const QString& priceFile) {
        browseOrders(parent, priceFile, {});
    });
    // From the catalogue: the price file and the codes of its tagged parts.
    registry.addList("BrowseORH_FILE", [](QWidget* parent, const QStringList& arguments) {
        // In the argument list, argument 0 is the price file and every later one is a part code.
        // If the list is empty, value(0) yields an empty price file.
        std::vector<std::string> codes;
        for (qsizetype i = 1; i < arguments.size(); ++i)
            codes.push_back(arguments[i].toStdString());
        browseOrders(parent, arguments.value(0), codes);
    });
}

} // namespace documentsui
