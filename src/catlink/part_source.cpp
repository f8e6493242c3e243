/*
 * Looks up parts for requests. takeManufacturer finds the manufacturer row by code and switches to
 * its price file; quote then reads the part from that file, prices it and adds what the linked
 * stock holds. The tables, calculator and stock link are opened on first need and kept, so a part
 * is priced only after a successful manufacturer step.
 */
#include "catlink/part_source.h"

#include "import/engine/price_text.h"
#include "pricefile/standard_message.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"

namespace catlink {
namespace {

// Requests match manufacturers on this many characters of their code.
constexpr std::size_t kManufacturerMatch = 4;

} // namespace

PartSource::PartSource(core::TableContext& context) : m_context(context) {}

PartSource::~PartSource() = default;

bool PartSource::takeManufacturer(const std::string& value) {
    if (!m_oem)
        m_oem = std::make_unique<core::OpenedTable<OemRecord>>(
            m_context, core::systemTableName("OEM_FILE"), oemLayout());
    m_oem->clear();
    // The search key is at most 4 characters: "ABCDEF" looks up "ABCD", and a shorter code is used
    // whole.
    m_oem->record.CODE = value.substr(0, kManufacturerMatch);
    // On a miss, the current manufacturer and price file stay as they were.
    if (!m_oem->get(m_oem->key("K_CODE"))) return false;
    m_manufacturer = m_oem->record;
    openPriceFile(m_manufacturer.DB_NAME);
    return true;
}

// A manufacturer naming another price file switches to it; a price file that cannot
// be opened leaves none open (parts are then quoted from cleared records).
void PartSource::openPriceFile(const std::string& path) {
    // Skips reopening a path that is already open or already known to fail, so a failing file is
    // checked once per switch and not once per part.
    if (path == m_priceFilePath && (m_priceFile || !m_priceFileProblem.empty())) return;
    // The calculator is built on the price file, so it is dropped first.
    m_calculator.reset();
    m_priceFile.reset();
    m_priceFilePath = path;
    m_priceFileProblem = core::priceFileProblem(path);
    if (!m_priceFileProblem.empty()) return;
    m_priceFile = std::make_unique<core::PriceFile>(m_context, path);
    // With the matrix bands, so PartSmart is told the prices the catalogue shows.
    m_calculator = std::make_unique<core::PriceCalculator>(*m_priceFile, true);
}

void PartSource::note(const std::string& text) {
    runtime::showMessage({"catlink", text, runtime::Ok, runtime::Ok, runtime::Icon::Warning});
}

QuotedPart PartSource::quote(const std::string& number, bool keepReceivedNumber) {
    QuotedPart quoted;
    const std::string cleaned = import::stripLeadingZeros(number);
    bool found = false;
    if (m_priceFile) {
        auto& cat = m_priceFile->CAT;
        cat.clear();
        cat.record.CODE = cleaned;
        // An empty cleaned number counts as not found without any read.
        const store::Status read = cleaned.empty() ? store::makeStatus(store::kRecordNotFound)
                                                   : cat.get(cat.key("K_CODE"));
        found = read.ok();
        if (found) quoted.part = cat.record;
        // Only an error other than not-found makes the part unreadable; a missing part just yields
        // a cleared record.
        if (!found && read.code != store::kRecordNotFound)
            quoted.unreadable = "Cannot read part " + number + " from the price file " +
                                m_priceFilePath + ": " + core::errorItem(read);
    }
    if (!found) quoted.part.CODE = keepReceivedNumber ? number : cleaned;
    quoted.priced = m_priceFile != nullptr;
    // With no price file open, every part quoted brings a warning that names either the missing
    // manufacturer link or the price file's problem.
    if (!m_priceFile)
        note("Part " + number + " is answered as not found: " +
             (m_manufacturer.CODE.empty()
                  ? "no manufacturer link matches its manufacturer code."
                  : "the price file of manufacturer " + m_manufacturer.CODE +
                        " cannot be opened (" + m_priceFileProblem + ")."));
    if (m_calculator) {
        quoted.prices = m_calculator->calculate(quoted.part);
        quoted.taxRate = m_calculator->tax().RATE;
    }
    // The stock link is opened on the first quote and kept for the rest of the run.
    if (!m_stock) m_stock.emplace(linked::activeKorvoLink(), linked::MissingStock::PassOver);
    if (m_stock->linked()) {
        quoted.stock = m_stock->lookup(quoted.part.CODE);
        quoted.inLinkedStock = quoted.stock.found && !quoted.stock.DESC.empty();
        if (!m_stock->problem().empty())
            note("KORVO's stock file cannot be opened (" + m_stock->problem() +
                 "): this run answers from the price files and the link is kept.");
    }
    return quoted;
}

} // namespace catlink
