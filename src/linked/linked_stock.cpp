/*
 * Reads stock details from the linked program's files. LinkedStock looks codes up in whichever
 * stock file the link names, Torquely's STK or KORVO's ASTK, and opens that file once, on the
 * first lookup. When the file will not open, MissingStock decides between dropping the link with a
 * problem note and relinking once before giving up. The free functions open the KORVO files they
 * need on each call: the control record for the multi-location option, per-location quantities,
 * alternate codes and creditor lists, with end of records and not-found treated as success.
 */
#include "linked/linked_stock.h"

#include <QString>

namespace linked {
namespace {

// Torquely stock codes are 15 characters.
constexpr std::size_t kTorquelyCodeWidth = 15;
// The option of the KORVO control record that says several stock locations are in use.
constexpr const char* kMultipleLocationsOption = "OPTIONS_29";

// Compares codes ignoring case through QString, so the eachForCode scan stops only at a code that
// differs in more than case.
bool sameCode(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

store::Status openFile(const LinkedFileSet& files, LinkedFile file,
                       std::unique_ptr<LinkedTable>& table) {
    return LinkedTable::open(file, files.path(file), table);
}

// The KORVO stock code of `code` as the stock file holds it; empty when it holds none.
store::Status korvoStockCode(const LinkedFileSet& files, const std::string& code,
                             std::string& stored) {
    std::unique_ptr<LinkedTable> stock;
    store::Status status = openFile(files, LinkedFile::ASTK, stock);
    if (!status) return status;
    stock->clear();
    stock->setText("CODE", code);
    status = stock->table().get(stock->key("CODE_KEY"));
    // A missing stock record gives an empty `stored` and an ok status, so callers return early
    // with no rows and no error.
    stored = status ? stock->text("CODE") : std::string();
    return status.code == store::kRecordNotFound ? store::Status{} : status;
}

// Calls `row` for each record of `file` whose code field, the first of key
// `keyName`, matches `code`, in key order.
template <class Row>
store::Status eachForCode(const LinkedFileSet& files, LinkedFile file, const char* keyName,
                          const char* codeField, const std::string& code, Row row) {
    std::unique_ptr<LinkedTable> table;
    store::Status status = openFile(files, file, table);
    if (!status) return status;
    table->clear();
    table->setText(codeField, code);
    table->table().setKeyAt(table->key(keyName));
    // The loop ends at the first record whose code differs, or when next fails; ending on a
    // different code leaves an ok status.
    while ((status = table->table().next()) && sameCode(table->text(codeField), code))
        row(*table);
    // Running out of records also counts as success; any other error is passed back.
    return status.code == store::kNoMoreRecords || status ? store::Status{} : status;
}

} // namespace

LinkedStock::LinkedStock(std::optional<ActiveLink> link, MissingStock missing)
    : m_link(std::move(link)), m_missing(missing) {}

bool LinkedStock::openStock() {
    // The stock table is opened once and kept in m_stock for all later lookups.
    if (m_stock) return true;
    const auto file = m_link->files.stockFile();
    // A link with no stock file returns false but keeps the link, so each later lookup checks
    // again.
    if (!file) return false;
    const store::Status opened = LinkedTable::open(*file, m_link->files.path(*file), m_stock);
    if (opened) return true;
    // PassOver records the path and error in m_problem and drops the link, so later lookups return
    // bare summaries without retrying.
    if (m_missing == MissingStock::PassOver) {
        m_problem = m_link->files.path(*file) + ": " + opened.text;
        m_link.reset();
        return false;
    }
    // Otherwise the link is rebuilt from its definition and the open is retried once; if either
    // step fails, the link is undone and dropped.
    if (linkTo(m_link->definition) && LinkedTable::open(*file, m_link->files.path(*file), m_stock))
        return true;
    unlink();
    m_link.reset();
    return false;
}

LinkedStockSummary LinkedStock::lookup(const std::string& code) {
    LinkedStockSummary summary;
    summary.CODE = code;
    // With no link, or a stock file that cannot be opened, the summary carries only the code.
    if (!m_link || !openStock()) return summary;
    m_stock->clear();
    const bool torquely = m_stock->file() == LinkedFile::STK;
    // Torquely keys hold 15 characters, so a 20-character code is looked up by its first 15.
    m_stock->setText("CODE", torquely ? code.substr(0, kTorquelyCodeWidth) : code);
    const char* key = torquely ? "K_CODE" : "CODE_KEY";
    if (m_stock->table().get(m_stock->key(key))) fill(summary);
    return summary;
}

void LinkedStock::fill(LinkedStockSummary& summary) const {
    summary.found = true;
    summary.DESC = m_stock->text("DESC");
    // Torquely fills PRICE[0..2] from UNIT_1..UNIT_3 and takes COST and BIN; KORVO fills
    // PRICE[0..5] from PRICE_1..PRICE_6 and takes L_COST_INCTX and BIN_NO.
    if (m_stock->file() == LinkedFile::STK) {
        for (int i = 0; i < 3; ++i)
            summary.PRICE[static_cast<std::size_t>(i)] =
                m_stock->number(("UNIT_" + std::to_string(i + 1)).c_str());
        summary.LASTCOST = m_stock->number("COST");
        summary.LOCATION = m_stock->text("BIN");
    } else {
        for (int i = 0; i < 6; ++i)
            summary.PRICE[static_cast<std::size_t>(i)] =
                m_stock->number(("PRICE_" + std::to_string(i + 1)).c_str());
        summary.LASTCOST = m_stock->number("L_COST_INCTX");
        summary.LOCATION = m_stock->text("BIN_NO");
    }
    summary.INSTKQTY = m_stock->number("ON_HAND");
}

LocationsAllowed stockLocationsAllowed(const LinkedFileSet& files) {
    std::unique_ptr<LinkedTable> control;
    store::Status status = openFile(files, LinkedFile::ACTL, control);
    if (status) {
        control->clear();
        // Reads the control record for COMPANY 1. Several locations are allowed only when
        // OPTIONS_29 equals 1; a failed open or read gives false with a message holding the
        // numeric code.
        control->setInteger("COMPANY", 1);
        status = control->table().get(control->key("COMPANY_KEY"));
    }
    if (!status)
        return {false, "Error " + std::to_string(status.code) +
                           " reading the KORVO control "
                           "record: " +
                           status.text};
    return {control->integer(kMultipleLocationsOption) == 1, {}};
}

store::Status stockLocations(const LinkedFileSet& files, const std::string& code,
                             std::vector<StockLocationRow>& rows) {
    rows.clear();
    std::string stockCode;
    store::Status status = korvoStockCode(files, code, stockCode);
    // STM is scanned with the code exactly as ASTK stores it.
    if (!status || stockCode.empty()) return status;
    std::unique_ptr<LinkedTable> locations;
    status = openFile(files, LinkedFile::ALOC, locations);
    if (!status) return status;
    // Gives a location's name from ALOC, or an empty name when the location is missing or cannot
    // be read.
    const auto locationName = [&](std::int64_t location) {
        locations->clear();
        locations->setInteger("LOCATION", location);
        return locations->table().get(locations->key("LOCATION_KEY")) ? locations->text("NAME")
                                                                      : std::string();
    };
    return eachForCode(files, LinkedFile::STM, "CODE_KEY", "CODE", stockCode,
                       [&](LinkedTable& stm) {
                           rows.push_back({locationName(stm.integer("LOCATION")), stm.number("QTY"),
                                           stm.text("BIN")});
                       });
}

store::Status alternateStock(const LinkedFileSet& files, const std::string& code,
                             std::vector<AlternateStockRow>& rows) {
    rows.clear();
    std::string stockCode;
    store::Status status = korvoStockCode(files, code, stockCode);
    if (!status || stockCode.empty()) return status;
    return eachForCode(
        files, LinkedFile::AAL, "CODE_KEY", "CODE", stockCode, [&](LinkedTable& aal) {
            rows.push_back({aal.text("ALCODE"), aal.text("SUP"), aal.text("BIN_NO"),
                            aal.number("PRICE_1"), aal.number("COSTINC"), aal.number("ON_HAND")});
        });
}

store::Status contacts(const LinkedFileSet& files, LinkedFile file, CreditorOrder order,
                       std::vector<CreditorRow>& rows) {
    rows.clear();
    std::unique_ptr<LinkedTable> acr;
    store::Status status = openFile(files, file, acr);
    if (!status) return status;
    // No key value is set, so next walks every record of `file` from the start in code or name
    // order.
    acr->table().setKey(acr->key(order == CreditorOrder::Code ? "CODE_KEY" : "NAME_KEY"));
    while ((status = acr->table().next()))
        rows.push_back(
            {acr->text("CODE"), acr->text("NAME"), acr->text("ADDRESS3"), acr->text("PHONE")});
    // Running out of records counts as success; any other read error is returned with the rows
    // gathered so far.
    return status.code == store::kNoMoreRecords ? store::Status{} : status;
}

} // namespace linked
