/*
 * Adds to a document one parts line for each given code that the price file's catalogue holds,
 * pricing each through the caller's callback and storing it with the next line id. Codes the
 * catalogue lacks are skipped and not counted.
 */
#include "documents/tagged_lines.h"

#include "documents/document_numbers.h"
#include "documents/document_totals.h"
#include "pricefile/price_file.h"
#include "pricefile/table_names.h"
#include "pricing/price_calculator.h"

namespace documents {

store::Status addTaggedLines(core::TableContext& context, const char* table,
                             const runtime::Decimal& docno, const std::string& priceFile,
                             const std::vector<std::string>& codes, const TaggedLinePricing& price,
                             int& added) {
    added = 0;
    core::PriceFile file(context, priceFile);
    core::PriceCalculator calculator(file);
    core::OpenedTable<LineRecord> lines(context, core::systemTableName(table), linesLayout(table));
    const int byCode = file.CAT.key("K_CODE");
    for (const std::string& code : codes) {
        file.CAT.clear();
        file.CAT.record.CODE = code;
        // A code missing from the catalogue is skipped silently; `added` does not count it.
        if (!file.CAT.get(byCode)) continue;
        LineRecord line;
        line.DOCNO = docno;
        line.TYPE = kPartsLine;
        line.CODE = file.CAT.record.CODE;
        line.DESC = file.CAT.record.DESC;
        line.QTY = 1;
        // The callback sets UNIT and TAX from the calculated prices; TAX is then rounded to cents,
        // and TOTAL is UNIT times a quantity of 1, in cents.
        price(line, calculator.calculate(file.CAT.record));
        line.TAX = cents(line.TAX);
        line.TOTAL = cents(line.UNIT * line.QTY);
        // The first line that cannot be added returns its status at once, with `added` counting
        // only the lines already written.
        if (store::Status status = addWithNextId(lines, line); !status) return status;
        ++added;
    }
    return {};
}

} // namespace documents
