#include "documents/order_transfer.h"

#include "documents/document_numbers.h"
#include "documents/document_types.h"
#include "linked/export_batches.h"
#include "linked/export_settings.h"
#include "linked/linked_numbers.h"
#include "linked/linked_table.h"
#include "linked/stock_export.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"

#include <memory>
#include <optional>
#include <vector>

namespace documents {
namespace {

using linked::LinkedFile;
using linked::LinkedTable;

// The kinds of line the linked program's order lines tell apart.
constexpr const char* kPartLineKind = "P";
constexpr const char* kTextLineKind = "D";
constexpr std::size_t kTextWidth = 60;

// The catalogue of the order's price file, when there is one, priced as exports
// price a new stock record.
class StockSource {
public:
    StockSource(core::TableContext& context, const std::string& priceFile,
                const linked::ActiveLink& link) {
        if (!priceFile.empty()) {
            m_file.emplace(context, priceFile);
            m_calculator.emplace(*m_file);
        }
        m_settings = linked::exportDefaults(
            link.definition, m_file ? m_file->SET.record : core::SetRecord{}, priceFile);
    }

    // The part of `line`, from the catalogue when it holds the code, else from the line.
    std::pair<core::CatRecord, core::PriceGroup> part(const LineRecord& line) {
        if (m_file) {
            m_file->CAT.clear();
            m_file->CAT.record.CODE = line.CODE;
            if (m_file->CAT.get(m_file->CAT.key("K_CODE")))
                return {m_file->CAT.record, m_calculator->calculate(m_file->CAT.record)};
        }
        core::CatRecord part;
        part.CODE = line.CODE;
        part.DESC = line.DESC;
        return {part, core::PriceGroup{}};
    }
    const linked::ExportSettings& settings() const { return m_settings; }

private:
    std::optional<core::PriceFile> m_file;
    std::optional<core::PriceCalculator> m_calculator;
    linked::ExportSettings m_settings;
};

void fillHeader(LinkedTable& aorh, const OrhRecord& order, std::int64_t number,
                const std::string& supplier) {
    aorh.clear();
    aorh.setText("SUPPNO", supplier);
    aorh.setText("BILLTO", supplier);
    aorh.setText("INV_TYPE", "1");
    aorh.setInteger("ORDNO", number);
    aorh.setText("DESC", "Pricedex DocNo " + std::to_string(order.DOCNO.toScaled(0)));
    aorh.setInteger("INVDATE", order.DATE);
    aorh.setNumber("EXCHANGE_RATE", 1);
}

void fillLine(LinkedTable& aorl, const LineRecord& line, std::int64_t number,
              const std::string& supplier, int lineNumber) {
    aorl.clear();
    aorl.setInteger("ORDNO", number);
    aorl.setText("SUPPNO", supplier);
    aorl.setInteger("LINO", lineNumber);
    if (line.TYPE == kTextLine) {
        aorl.setText("TYPE", kTextLineKind);
        aorl.setText("DESC", line.DETAILS.substr(0, kTextWidth));
        return;
    }
    aorl.setText("TYPE", kPartLineKind);
    aorl.setText("CODE", line.CODE);
    aorl.setText("DESC", line.DESC);
    aorl.setNumber("QTY", line.QTY);
}

struct OrderFiles {
    std::unique_ptr<LinkedTable> aorh, aorl, astk;
};

std::string openOrderFiles(const linked::LinkedFileSet& files, OrderFiles& out) {
    const std::pair<LinkedFile, std::unique_ptr<LinkedTable>*> wanted[] = {
        {LinkedFile::AORH, &out.aorh},
        {LinkedFile::AORL, &out.aorl},
        {LinkedFile::ASTK, &out.astk}};
    for (const auto& [file, table] : wanted)
        if (const store::Status opened = LinkedTable::open(file, files.path(file), *table); !opened)
            return linked::openProblem(files.path(file), opened);
    return {};
}

} // namespace

TransferOutcome transferOrder(core::TableContext& context, const OrhRecord& order,
                              const std::string& priceFile, const linked::ActiveLink& link,
                              const TransferProgress& progress) {
    TransferOutcome outcome;
    if (!linked::isKorvo(link.definition)) {
        outcome.error =
            "Orders go only to KORVO; the linked program is " + link.definition.PROG_NAME + ".";
        return outcome;
    }
    OrderFiles files;
    if (outcome.error = openOrderFiles(link.files, files); !outcome.error.empty()) return outcome;
    std::vector<LineRecord> lines;
    if (const store::Status read = documentLines(context, "ORL_FILE", order.DOCNO, lines); !read) {
        outcome.error = read.text;
        return outcome;
    }
    StockSource source(context, priceFile, link);
    const auto creditor = linked::findCreditor(link.files, order.SUPPID);
    const std::string supplier = creditor ? creditor->code : std::string();
    const std::int64_t number =
        linked::nextLinkedDocumentNumber(link.files, linked::LinkedDocument::Order, outcome.error);
    if (number == 0) return outcome;
    store::Transaction transaction(
        {&files.aorh->dataFile(), &files.aorl->dataFile(), &files.astk->dataFile()});
    store::Status status = transaction.status();
    if (status) {
        fillHeader(*files.aorh, order, number, supplier);
        status = files.aorh->table().add();
    }
    for (std::size_t i = 0; status && i < lines.size(); ++i) {
        const LineRecord& line = lines[i];
        if (line.TYPE != kTextLine) {
            const auto [part, prices] = source.part(line);
            bool added = false;
            status =
                linked::addMissingKorvoStock(*files.astk, part, prices, source.settings(), added);
            outcome.stockAdded += added ? 1 : 0;
        }
        if (!status) break;
        fillLine(*files.aorl, line, number, supplier, static_cast<int>(i + 1));
        status = files.aorl->table().add();
        if (status && progress &&
            !progress(static_cast<long long>(i + 1),
                      static_cast<int>((i + 1) * 100 / lines.size()))) {
            outcome.cancelled = true;
            outcome.stockAdded = 0;
            return outcome;
        }
    }
    if (status) status = transaction.commit();
    if (!status) {
        outcome.error = status.text;
        outcome.stockAdded = 0;
        return outcome;
    }
    outcome.linkedNumber = number;
    outcome.lines = static_cast<long long>(lines.size());
    return outcome;
}

} // namespace documents
