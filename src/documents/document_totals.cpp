/*
 * Keeps order and estimate headers in step with their lines. A write rule registered per line
 * table collects the document numbers of a line's row before and after each write. It recalculates
 * each such header from its stored lines in whole cents, and writes the header back only when a
 * field changed. Finalised documents refuse the write. The recalculations and the take*Totals
 * copies are also offered to forms holding a header.
 */
#include "documents/document_totals.h"

#include "documents/document_numbers.h"
#include "pricefile/record_rules.h"
#include "pricefile/table_names.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>

namespace documents {
namespace {

// DOCNO has two places, so rows carry it scaled by 100: 101.00 is 10100.
constexpr int kDocnoPlaces = 2;
// A header STATUS of 1 marks a finalised document.
constexpr std::int32_t kFinalised = 1;

// An amount worked out in binary lies a hair off its decimal value (0.435 x 3 gives
// 1.30499...): nudged away from zero by far less than a cent, a half cent rounds up
// as on paper.
constexpr double kDecimalNudge = 1e-12;

std::int64_t inCents(double amount) {
    // Example: 0.435 x 3 times 100 is 130.499..., the nudge lifts it to the half, and llround,
    // which rounds halves away from zero, gives 131 cents.
    return std::llround(amount * 100 * (1 + kDecimalNudge));
}

double fromCents(std::int64_t count) {
    return static_cast<double>(count) / 100;
}

// The header of document `docno` brought up to date with its lines by `recalculate`,
// and written when that changed it (an unchanged header keeps its revision, so that an
// open header form is not told it was changed).
template <class Header>
store::Status followLines(core::TableContext& context, const char* headerTable,
                          const store::Layout<Header>& layout, std::int64_t docno,
                          store::Status (*recalculate)(core::TableContext&, Header&, double&)) {
    core::OpenedTable<Header> headers(context, core::systemTableName(headerTable), layout);
    headers.record.DOCNO = runtime::Decimal::fromScaled(docno, kDocnoPlaces);
    const store::Status found = headers.get(headers.key("K_DOCNO"));
    // A line whose document has no stored header is left alone: not-found returns success, so the
    // line write goes through.
    if (found.code == store::kRecordNotFound) return {};
    if (!found) return found;
    // The refusal comes before any recalculation and fails the line write with kWriteRefused, e.g.
    // "ORDER Finalised, Editing Not Permitted".
    if (headers.record.STATUS == kFinalised)
        return {core::kWriteRefused, headers.record.DOCTYPE + " Finalised, Editing Not Permitted",
                {}};
    Header updated = headers.record;
    double subTotal = 0;
    if (const store::Status counted = recalculate(context, updated, subTotal); !counted)
        return counted;
    // The comparison is field by field, via the defaulted ==. An unchanged header is not put, so
    // its revision stays.
    if (updated == headers.record) return {};
    headers.record = updated;
    return headers.put();
}

// The documents a line write touches: the line's before and after the write.
std::set<std::int64_t> touchedDocuments(const store::TableSpec& lines, const store::Row* before,
                                        const store::Row* after) {
    const auto docno = static_cast<std::size_t>(lines.fieldIndex("DOCNO"));
    std::set<std::int64_t> documents;
    // A line moved from document 101 to 102 yields both numbers. The set drops the repeat when
    // both rows share a document, and a null row (add or delete) adds nothing.
    for (const store::Row* row : {before, after})
        if (row) documents.insert(std::get<std::int64_t>((*row)[docno]));
    return documents;
}

template <class Header>
core::WriteRule totalsRule(const std::string& lineTable, const char* headerTable,
                           const store::Layout<Header>& (*layout)(),
                           store::Status (*recalculate)(core::TableContext&, Header&, double&)) {
    core::WriteRule rule;
    rule.tables = [headerTable, layout] {
        return std::vector<core::RuleTable>{
            {core::systemTableName(headerTable), &layout().spec()}};
    };
    rule.apply = [lineTable, headerTable, layout, recalculate](
                     core::TableContext& context, const store::Row* before,
                     const store::Row* after) {
        // Headers are followed in ascending document number. The first failure stops the loop and
        // fails the line write.
        for (const std::int64_t docno :
             touchedDocuments(linesLayout(lineTable).spec(), before, after))
            if (store::Status kept =
                    followLines(context, headerTable, layout(), docno, recalculate);
                !kept)
                return kept;
        return store::Status{};
    };
    return rule;
}

} // namespace

double cents(double amount) {
    // Example: 2.345 gives 234.5 cents after the nudge, which rounds to 235 and returns 2.35.
    return fromCents(inCents(amount));
}

store::Status recalculateOrderTotals(core::TableContext& context, OrhRecord& header,
                                     double& subTotal) {
    std::vector<LineRecord> lines;
    if (store::Status read = documentLines(context, "ORL_FILE", header.DOCNO, lines); !read)
        return read;
    std::int64_t sub = 0, tax = 0;
    double weight = 0;
    bool hazardous = false;
    for (const LineRecord& line : lines) {
        // Sums are kept in whole cents, so the header equals the total of what the lines print.
        sub += inCents(line.TOTAL);
        tax += inCents(line.TAX);
        weight += line.WEIGHT;
        hazardous = hazardous || line.HAZARDOUS == "H";
    }
    subTotal = fromCents(sub);
    header.WEIGHT = weight;
    header.TAX = fromCents(tax);
    // Lines totalling 10.00 and 5.50 with 1.55 tax give TAX 1.55 and TOTAL 17.05.
    header.TOTAL = fromCents(sub + tax);
    header.HAZARDOUS = hazardous ? 1 : 0;
    return {};
}

store::Status recalculateEstimateTotals(core::TableContext& context, EshRecord& header,
                                        double& subTotal) {
    std::vector<LineRecord> lines;
    if (store::Status read = documentLines(context, "ESL_FILE", header.DOCNO, lines); !read)
        return read;
    std::int64_t tax = 0, total = 0;
    double discounts = 0;
    for (const LineRecord& line : lines) {
        tax += inCents(line.TAX);
        total += inCents(line.TOTAL);
        discounts += line.DISC;
    }
    // Estimate line totals include their tax, so the sub-total is total less tax. Discounts are
    // summed as plain doubles, not in cents.
    subTotal = fromCents(total - tax);
    header.TOTAL_TAX = fromCents(tax);
    header.TOTAL_DISC = discounts;
    header.DOCTOTAL = fromCents(total);
    header.WEIGHT = 0;
    header.HAZARDOUS = 0;
    return {};
}

void takeOrderTotals(const OrhRecord& from, OrhRecord& into) {
    into.TAX = from.TAX;
    into.TOTAL = from.TOTAL;
    into.WEIGHT = from.WEIGHT;
    into.HAZARDOUS = from.HAZARDOUS;
}

void takeEstimateTotals(const EshRecord& from, EshRecord& into) {
    into.TOTAL_TAX = from.TOTAL_TAX;
    into.TOTAL_DISC = from.TOTAL_DISC;
    into.DOCTOTAL = from.DOCTOTAL;
    into.WEIGHT = from.WEIGHT;
    into.HAZARDOUS = from.HAZARDOUS;
}

void registerTotalsRule(const std::string& lineTable) {
    // Any table other than "ESL_FILE" gets the order rule.
    if (lineTable == "ESL_FILE")
        core::registerWriteRule(lineTable, totalsRule<EshRecord>(lineTable, "ESH_FILE", &eshLayout,
                                                                 &recalculateEstimateTotals));
    else
        core::registerWriteRule(lineTable, totalsRule<OrhRecord>(lineTable, "ORH_FILE", &orhLayout,
                                                                 &recalculateOrderTotals));
}

} // namespace documents
