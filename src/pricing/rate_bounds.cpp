/*
 * Checks the rates a what-if assumes and returns the text of the first one that breaks its bound,
 * or "" when all pass. The order is fixed: markups (each base rate, then its derived sells 2 to
 * 6), discounts, taxes, then the matrix bands. problemOf holds the bounds by use: a tax must be
 * above -100, a markup -100 or more, a discount 100 or less. Once a problem is found, each later
 * check is skipped, so only the first is reported.
 */
#include "pricing/rate_bounds.h"

#include "runtime/picture.h"

#include <array>
#include <cmath>

namespace core {
namespace {

// How a rate enters the calculation.
enum class Use { Tax, AddedOn, TakenOff };

std::string rateText(double rate) {
    std::string text;
    runtime::appendShortestText(text, rate);
    return text + " %";
}

// "" when `rate` makes sense for its use; else why not, naming `what`.
std::string problemOf(Use use, double rate, const std::string& what) {
    // The comparisons below pass an infinity on one side (an infinite tax or markup is above
    // -100), so non-finite rates are caught here, before the switch.
    if (!std::isfinite(rate)) return what + ": the rate is not a number";
    switch (use) {
    case Use::Tax:
        if (rate > -100) return {};
        return what + ": a tax of " + rateText(rate) +
               " leaves no price without tax; a tax must be above -100 %";
    case Use::AddedOn:
        if (rate >= -100) return {};
        return what + ": a markup of " + rateText(rate) +
               " makes prices negative; a markup must be -100 % or more";
    case Use::TakenOff:
        // A discount leaves the switch and meets the single check below it.
        break;
    }
    if (rate <= 100) return {};
    return what + ": a discount of " + rateText(rate) +
           " makes prices negative; a discount must be 100 % or less";
}

// Sells 2-6 derived from sell 1 or the list take their rate off; from the cost, add it on.
std::string markupProblem(const MkuRecord& markup) {
    const std::string what = "markup code " + markup.CODE;
    std::string problem = problemOf(Use::AddedOn, markup.RATE, what);
    const std::array<double, 5> rates{markup.SELL2RATE, markup.SELL3RATE, markup.SELL4RATE,
                                      markup.SELL5RATE, markup.SELL6RATE};
    const std::array<int, 5> from{markup.SELL2FROM, markup.SELL3FROM, markup.SELL4FROM,
                                  markup.SELL5FROM, markup.SELL6FROM};
    // Only sells whose source is 1 to 3 are checked; other values take no rate. For example,
    // SELL4FROM 3 with SELL4RATE -150 fails as a markup named "sell 4", since i is 2.
    for (std::size_t i = 0; i < rates.size() && problem.empty(); ++i)
        if (from[i] >= 1 && from[i] <= 3)
            problem = problemOf(from[i] == 3 ? Use::AddedOn : Use::TakenOff, rates[i],
                                what + " sell " + std::to_string(i + 2));
    return problem;
}

} // namespace

std::string rateProblem(const WhatIfAssumptions& assumptions) {
    std::string problem;
    for (const MkuRecord& markup : assumptions.markups)
        if (problem.empty()) problem = markupProblem(markup);
    // Both rates of a discount code are bounded as discounts.
    for (const DisRecord& discount : assumptions.discounts)
        for (const double rate : {discount.RATE, discount.OTHERRATE})
            if (problem.empty())
                problem = problemOf(Use::TakenOff, rate, "discount code " + discount.CODE);
    for (const TaxRecord& tax : assumptions.taxes)
        if (problem.empty()) problem = problemOf(Use::Tax, tax.RATE, "tax code " + tax.CODE);
    if (assumptions.matrix)
        for (const MtxRecord& band : *assumptions.matrix)
            if (problem.empty())
                problem = problemOf(Use::AddedOn, band.RATE.toDouble(), "the price matrix");
    return problem;
}

} // namespace core
