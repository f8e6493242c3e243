/*
 * Registers the linked-program procedures with the procedure registry and holds the windows they
 * open. The link-definition browse runs a RecordBrowse over LNK_FILE and marks, with a link icon,
 * the definition whose ID equals the control record's LINKED_ID. It refuses edits of system
 * definitions, and its "Link to" button moves that mark. The KORVO views and contact lookups each
 * take the active KORVO link, copy its file set into a load callback and show a LinkedListWindow.
 * Only the contact lookups return the chosen row (code, name, address, phone), or nullopt.
 * Registration also runs registerExportProcedures.
 */
#include "linked/ui/linked_procedures.h"

#include "forms/ui/app_icons.h"
#include "forms/ui/picture_text.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "linked/link_settings.h"
#include "linked/linked_stock.h"
#include "linked/ui/export_procedures.h"
#include "linked/ui/link_settings_form.h"
#include "linked/ui/linked_list_window.h"
#include "pricefile/control_table.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

#include <memory>

namespace linkedui {
namespace {

using linked::LnkRecord;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// When the control record can't be read, kNotLinkedId is returned, so no definition gets the link
// icon.
std::int32_t activeLinkId() {
    const auto ctl = core::readControlRecord();
    return ctl ? ctl->LINKED_ID : linked::kNotLinkedId;
}

// Returns true for a definition that isn't a system one. Otherwise it shows a critical message and
// returns false, whatever the request.
bool refuseSystemDefinition(const LnkRecord& link, core::FormRequest) {
    if (!linked::isSystemDefinition(link.ID)) return true;
    runtime::showMessage({"SYSTEM ERROR", "Required by the System - Cannot Edit", runtime::Ok,
                          runtime::Ok, runtime::Icon::Critical});
    return false;
}

// "Browse the Link Details": the definitions, the active one marked.
void browseLinks(QWidget* frame) {
    // context and lnk live in this frame and are captured by reference by the form and button
    // lambdas; that holds because browse.exec() runs before the function returns.
    core::TableContext context;
    core::OpenedTable<LnkRecord> lnk(context, core::systemTableName("LNK_FILE"),
                                     linked::lnkLayout());
    // Shared so that the icon lambda and the "Link to" button see one value; changing it moves the
    // icon on the next reload.
    auto active = std::make_shared<std::int32_t>(activeLinkId());
    const QIcon linkIcon = coreui::appIcon(coreui::AppIcon::Link);
    std::vector<coreui::BrowseColumn<LnkRecord>> columns = {
        {"Id", [](const LnkRecord& r) { return coreui::pictureText(r.ID, "@n3"); }, "@n3",
         [active, linkIcon](const LnkRecord& r) { return r.ID == *active ? linkIcon : QIcon(); }},
        {"Description", [](const LnkRecord& r) { return text(r.PROG_DESC); }, "@s25"},
        {"Data Path of Program", [](const LnkRecord& r) { return text(r.DATAPATH); }, "@s100"}};
    auto form = [&context, &lnk](core::FormRequest request, QWidget* parent) {
        return runLinkSettingsForm(context, lnk, request, parent);
    };
    coreui::RecordBrowse<LnkRecord> browse(context, lnk,
                                           {"BrowseLNK_File", "Browse the Link Details",
                                            "Record Order", "K_ID", std::move(columns), form,
                                            refuseSystemDefinition},
                                           frame);
    browse.addButton("&Link to", "linkTo", [&browse, &lnk, active] {
        // Nothing changes when no row is highlighted or linkTo fails.
        if (!browse.highlighted() || !linked::linkTo(lnk.record)) return;
        *active = lnk.record.ID;
        // Reloads at the current record's position, so the highlight stays on the newly linked
        // definition.
        browse.reload(lnk.position());
    });
    browse.addButton("Help", "help", [&browse] {
        coreui::ProcedureRegistry::instance().run("Help", &browse, "linked");
    });
    browse.exec();
}

// Each value is formatted with its own picture, so one call can build several numeric cells in
// column order.
QStringList numbers(std::initializer_list<std::pair<double, const char*>> values) {
    QStringList texts;
    for (const auto& [value, picture] : values)
        texts << coreui::pictureText(value, picture);
    return texts;
}

// "Browse Other Stock Locations" for part `code`, when KORVO says several are in use.
void browseLocations(QWidget* parent, const QString& code) {
    // With no active KORVO link, the function returns without showing anything.
    const auto link = linked::activeKorvoLink();
    if (!link) return;
    const linked::LocationsAllowed allowed = linked::stockLocationsAllowed(link->files);
    // The error is reported, but only `allowed` decides whether the list opens.
    if (!allowed.error.empty())
        runtime::showMessage({"SYSTEM FILE ERROR", allowed.error, runtime::Ok, runtime::Ok,
                              runtime::Icon::Critical});
    if (!allowed.allowed) return;
    // The file set is copied so the load lambda owns it for the window's life.
    const linked::LinkedFileSet files = link->files;
    // No orders are given, so load is called with order 0, which the lambda ignores. Search is off
    // and Select is on.
    LinkedListWindow({"BrowseKRVLocations",
                      "Browse Other Stock Locations",
                      text(files.path(linked::LinkedFile::STM)),
                      {{"Location", "@s20"}, {"Qty", "@n-10.3"}, {"Bin", "@s10"}},
                      {},
                      [files, code](int, std::vector<QStringList>& rows) {
                          std::vector<linked::StockLocationRow> locations;
                          // Rows read before a failure are still added, and the status goes back
                          // to the window, which reports it.
                          const store::Status status =
                              linked::stockLocations(files, code.toStdString(), locations);
                          for (const auto& row : locations)
                              rows.push_back(QStringList{text(row.location)} +
                                             numbers({{row.qty, "@n-10.3"}}) +
                                             QStringList{text(row.bin)});
                          return status;
                      },
                      false,
                      true},
                     parent)
        .exec();
}

// "Browse Alternate Stock Records" for part `code`.
void browseAlternates(QWidget* parent, const QString& code) {
    // Unlike the locations view, this one has no check that stock locations are allowed.
    const auto link = linked::activeKorvoLink();
    if (!link) return;
    const linked::LinkedFileSet files = link->files;
    LinkedListWindow({"BrowseKRVAlternates",
                      "Browse Alternate Stock Records",
                      text(files.path(linked::LinkedFile::AAL)),
                      {{"Code", "@s20"},
                       {"Supp", "@s6"},
                       {"Bin", "@s10"},
                       {"Price 1", "@n-12.3"},
                       {"Cost Inc", "@n-12.3"},
                       {"On Hand", "@n-10.2"}},
                      {},
                      [files, code](int, std::vector<QStringList>& rows) {
                          // Text columns come first, then numbers, matching the column list: code,
                          // supplier, bin, price 1, cost inc, on hand.
                          std::vector<linked::AlternateStockRow> alternates;
                          const store::Status status =
                              linked::alternateStock(files, code.toStdString(), alternates);
                          for (const auto& row : alternates)
                              rows.push_back(
                                  QStringList{text(row.code), text(row.supplier), text(row.bin)} +
                                  numbers({{row.price1, "@n-12.3"},
                                           {row.costInc, "@n-12.3"},
                                           {row.onHand, "@n-10.2"}}));
                          return status;
                      },
                      false,
                      true},
                     parent)
        .exec();
}

// A KORVO creditor (ACR: "Select a Supplier") or debtor (ADB: the untitled customer
// selection): the chosen code and name.
std::optional<QStringList> selectKrvContact(QWidget* parent, linked::LinkedFile file,
                                            const QString& procedure, const QString& title) {
    const auto link = linked::activeKorvoLink();
    if (!link) return std::nullopt;
    const linked::LinkedFileSet files = link->files;
    LinkedListWindow window(
        {procedure,
         title,
         text(files.path(file)),
         {{"Code", "@s6"}, {"Name", "@s40"}, {"Address", "@s20"}, {"Phone", "@s15"}},
         {"Code Order", "Name Order"},
         [files, file](int order, std::vector<QStringList>& rows) {
             std::vector<linked::CreditorRow> contacts;
             const store::Status status = linked::contacts(
                 files, file,
                 order == 0 ? linked::CreditorOrder::Code : linked::CreditorOrder::Name, contacts);
             for (const auto& row : contacts)
                 rows.push_back(
                     {text(row.code), text(row.name), text(row.address), text(row.phone)});
             return status;
         },
         true,
         true},
        parent);
    // Close, or any rejection, gives nullopt; only Select or a double-click yields a row.
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.chosen();
}

} // namespace

void registerLinkedProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // The frame becomes the browse's parent; the string argument is ignored.
    registry.add("BrowseLNK_File", [](QWidget* frame, const QString&) { browseLinks(frame); });
    // These two take the string argument as the part code.
    registry.add("BrowseKRVLocations", browseLocations);
    registry.add("BrowseKRVAlternates", browseAlternates);
    registry.addLookup("SelectKRVSupplier", [](QWidget* parent, const QString&) {
        return selectKrvContact(parent, linked::LinkedFile::ACR, "SelectKRVSupplier",
                                "Select a Supplier");
    });
    registry.addLookup("SelectKRVCustomer", [](QWidget* parent, const QString&) {
        // The customer lookup opens with an empty title.
        return selectKrvContact(parent, linked::LinkedFile::ADB, "SelectKRVCustomer", "");
    });
    registerExportProcedures();
}

} // namespace linkedui
