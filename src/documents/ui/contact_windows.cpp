/*
 * Opens the browse windows of the name, customer and post-code tables through one runBrowse
 * helper. The helper opens the table in a context of its own for the length of the browse, wires
 * add and change to the matching contact form, and adds a Help button. Each browse runs either for
 * maintenance, discarding the result, or in select mode, returning the chosen record. The name and
 * customer lookups turn that record into the text list the document forms use.
 */
#include "documents/ui/contact_windows.h"

#include "documents/document_numbers.h"
#include "documents/ui/contact_forms.h"
#include "forms/ui/procedure_registry.h"
#include "forms/ui/record_browse.h"
#include "pricefile/table_names.h"

namespace documentsui {
namespace {

using coreui::textColumn;
using documents::CusRecord;
using documents::NamRecord;
using documents::PcdRecord;

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// "Address": the address lines and the city, as one column.
template <class T> coreui::BrowseColumn<T> addressColumn(const QString& heading) {
    // Empty parts are skipped: e.g. ADD1 "1 High St", an empty ADD2 and CITY "Perth" give "1 High
    // St, Perth", and three empty parts give an empty cell.
    return {heading,
            [](const T& r) {
                QStringList parts;
                for (const std::string* part : {&r.ADD1, &r.ADD2, &r.CITY})
                    if (!part->empty()) parts << text(*part);
                return parts.join(", ");
            },
            "@s50"};
}

// table is the name passed to systemTableName, and layout is the function that gives the record
// layout.
template <class T> struct ContactTable {
    const char* table;
    const store::Layout<T>& (*layout)();
};

// A browse of one contact table; in select mode it returns the chosen record.
template <class T>
std::optional<T> runBrowse(QWidget* parent, const ContactTable<T>& contacts,
                           coreui::BrowseSetup<T> setup, bool selecting, const QString& at = {}) {
    core::TableContext context;
    core::OpenedTable<T> table(context, core::systemTableName(contacts.table), contacts.layout());
    // The lambda captures the local context and table by reference. They stay alive because the
    // browse runs to its end inside this function.
    setup.form = [&context, &table](core::FormRequest request, QWidget* owner) {
        return runContactForm(context, table, request, owner);
    };
    coreui::RecordBrowse<T> browse(context, table, std::move(setup), parent);
    browse.addButton("Help", "help", [&browse] {
        coreui::ProcedureRegistry::instance().run("Help", &browse, "contacts");
    });
    // selecting decides whether a chosen record comes back; at is the text the list starts from.
    return browse.runFrom(selecting, at);
}

std::optional<NamRecord> browseNames(QWidget* parent, bool selecting, const QString& at = {}) {
    return runBrowse<NamRecord>(
        parent, {"NAM_FILE", documents::namLayout},
        {"BrowseNAM_FILE",
         "Browse Name & Addresss",
         "Name Order",
         "K_NAME",
         {textColumn("Name", &NamRecord::NAME, "@s35"), addressColumn<NamRecord>("Address"),
          textColumn("State", &NamRecord::STATE, "@s4"),
          textColumn("Post Code", &NamRecord::POSTCODE, "@s4"),
          textColumn("Phone", &NamRecord::PHONE, "@s15"),
          textColumn("Fax", &NamRecord::FAX, "@s15"),
          textColumn("Other", &NamRecord::OTHER, "@s15")},
         {}},
        selecting, at);
}

std::optional<CusRecord> browseCustomers(QWidget* parent, bool selecting) {
    coreui::BrowseSetup<CusRecord> setup{
        "BrowseCUS_FILE",
        "Browse Customers",
        "Name Order",
        "K_NAME",
        {textColumn("Name", &CusRecord::NAME, "@s35"), addressColumn<CusRecord>("Address:"),
         textColumn("State", &CusRecord::STATE, "@s4"),
         textColumn("Post Code", &CusRecord::POSTCODE, "@s4"),
         textColumn("Phone", &CusRecord::PHONE, "@s15"), textColumn("Fax", &CusRecord::FAX, "@s15"),
         textColumn("Other", &CusRecord::OTHER, "@s15")},
        {}};
    // Customers get a locator. They also take no start text, so SelectCUS_FILE ignores its
    // argument.
    setup.locator = true;
    return runBrowse<CusRecord>(parent, {"CUS_FILE", documents::cusLayout}, std::move(setup),
                                selecting);
}

std::optional<PcdRecord> browsePostCodes(QWidget* parent, bool selecting, const QString& at) {
    // The list is ordered by city then state through K_C_STATE, so the city text given positions
    // it.
    return runBrowse<PcdRecord>(parent, {"PCD_FILE", documents::pcdLayout},
                                {"BrowsePCD_FILE",
                                 "Browse Post Codes File",
                                 "City/State Order",
                                 "K_C_STATE",
                                 {textColumn("City", &PcdRecord::CITY, "@s20"),
                                  textColumn("State", &PcdRecord::STATE, "@s4"),
                                  textColumn("Pcode", &PcdRecord::PCODE, "@s4")},
                                 {}},
                                selecting, at);
}

// What a lookup returns: identifier, name, the address lines and the city.
template <class T> std::optional<QStringList> chosen(const std::optional<T>& record) {
    // No record, because the browse was cancelled or was not selecting, gives no list.
    if (!record) return std::nullopt;
    // Five items in a fixed order: the identifier as a number, the name, both address lines and
    // the city.
    return QStringList{QString::number(record->ID), text(record->NAME), text(record->ADD1),
                       text(record->ADD2), text(record->CITY)};
}

} // namespace

// Select mode is forced, so a row comes back only when the user picks one.
std::optional<PcdRecord> choosePostCode(QWidget* parent, const QString& city) {
    return browsePostCodes(parent, true, city);
}

void registerContactProcedures() {
    auto& registry = coreui::ProcedureRegistry::instance();
    // The maintenance browses drop their results and ignore the text argument.
    registry.add("BrowseNAM_FILE",
                 [](QWidget* frame, const QString&) { browseNames(frame, false); });
    registry.add("BrowseCUS_FILE",
                 [](QWidget* frame, const QString&) { browseCustomers(frame, false); });
    registry.add("BrowsePCD_FILE",
                 [](QWidget* frame, const QString&) { browsePostCodes(frame, false, {}); });
    // Given a name, the list starts there.
    registry.addLookup("SelectNAM_FILE", [](QWidget* parent, const QString& at) {
        return chosen(browseNames(parent, true, at));
    });
    registry.addLookup("SelectCUS_FILE", [](QWidget* parent, const QString&) {
        return chosen(browseCustomers(parent, true));
    });
}

} // namespace documentsui
