#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"

#include <string>

namespace documents {

// An amount rounded half away from zero to whole cents. Every line amount a document
// prints (tax, total) is kept so, and a header sums those cents: what a document
// prints adds up to the cent.
double cents(double amount);

// The order's totals from its lines: weight, tax, total (sub-total + tax) and the
// hazard flag set into `header`; returns the sub-total (ex tax). The amounts are
// the sums of the lines' cents. A read error is returned as the status and leaves
// `header` as it was.
store::Status recalculateOrderTotals(core::TableContext& context, OrhRecord& header,
                                     double& subTotal);
// The same over an estimate's lines: tax, discounts and total, weight and hazard 0.
store::Status recalculateEstimateTotals(core::TableContext& context, EshRecord& header,
                                        double& subTotal);

// The fields of a header its lines keep, copied from `from` into `into`: what a form
// holding the header takes over after a line was written.
void takeOrderTotals(const OrhRecord& from, OrhRecord& into);
void takeEstimateTotals(const EshRecord& from, EshRecord& into);

// The rule of line table `lineTable` ("ORL_FILE" or "ESL_FILE"): every add, change
// or delete of a line brings its header's totals up to date in the same
// transaction, and a line of a finalised document is refused ("ORDER Finalised,
// Editing Not Permitted"). A line whose header is not stored has nothing to follow.
// Registered with the table's declaration, so that no program writes lines without it.
void registerTotalsRule(const std::string& lineTable);

} // namespace documents
