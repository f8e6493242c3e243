/*
 * Turns one source record into a parts record by an ImportPlan built from the map, and works out
 * which destinations an import writes over an existing part. The plan is built once per import;
 * buildRecord runs for each record, placing each mapped source text (prices parsed as numbers),
 * then the overrides over them, then normalising the code and the code fields. emptyDestinations
 * and replacedDestinations give the field sets the writer uses to choose which fields of an
 * existing part it overwrites.
 */
#include "import/engine/import_record.h"

#include "import/engine/price_text.h"
#include "runtime/text_encoding.h"

namespace import {
namespace {

// Destination numbers used below; the notes are the last destination.
constexpr int kCode = 1, kDescription = 2, kDiscountCode = 11, kMarkupCode = 13;
constexpr int kNotes = kDestinationCount;

// "Convert OEM to ANSI characters" converts the record's text fields, overrides
// included, but not the memo. The reader decoded the whole line as code page 437,
// so the notes get their own bytes back, read as any other text.
std::string memoWithoutOemConversion(const std::string& decoded) {
    using runtime::Encoding;
    return runtime::toUtf8(runtime::fromUtf8(decoded, Encoding::Cp437), Encoding::Utf8);
}

// An override typed in the program goes through the same conversion as a field of
// the file: its bytes read as code page 437.
std::string overrideWithOemConversion(const std::string& typed) {
    using runtime::Encoding;
    return runtime::toUtf8(runtime::fromUtf8(typed, Encoding::Windows1252), Encoding::Cp437);
}

// Only leading spaces go; trailing ones stay, and all spaces gives "": "  A1 " becomes "A1 ".
std::string leftJustified(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

} // namespace

// A row with an override takes that override even if a source field is mapped to it too; either
// way the destination counts as imported. If two rows name the same source field, the later row
// wins.
ImportPlan::ImportPlan(const ImportMap& map) {
    for (const auto& row : map.destinations) {
        if (!row.OVERRIDE.empty()) {
            overrides.emplace_back(row.SEQ, row.OVERRIDE);
            imported.set(static_cast<std::size_t>(row.SEQ));
        } else if (row.DESTFSEQ > 0) {
            const auto source = static_cast<std::size_t>(row.DESTFSEQ);
            if (destinationOf.size() <= source) destinationOf.resize(source + 1, 0);
            destinationOf[source] = row.SEQ;
            imported.set(static_cast<std::size_t>(row.SEQ));
        }
    }
}

core::CatRecord buildRecord(const std::vector<std::string>& sourceTexts, const ImportPlan& plan,
                            const ImportOptions& options) {
    core::CatRecord part;
    // Source n reads sourceTexts[n - 1], so the loop stops at whichever runs out first: 5 texts
    // and destinationOf of size 9 give last 6, sources 1 to 5, and destinations of sources 6 to 8
    // keep their defaults.
    const std::size_t last = std::min(sourceTexts.size() + 1, plan.destinationOf.size());
    for (std::size_t source = 1; source < last; ++source) {
        const int number = plan.destinationOf[source];
        if (number == 0) continue;
        const std::string& text = sourceTexts[source - 1];
        if (isPriceDestination(number))
            storePrice(part, number, priceTextToNumber(text, options.assumeCents));
        else if (number == kNotes && options.oemToAnsi)
            storeDestination(part, number, memoWithoutOemConversion(text));
        else
            storeDestination(part, number, text);
    }
    // Overrides come after the mapped texts, so an override beats a source field.
    for (const auto& [number, text] : plan.overrides)
        storeDestination(part, number,
                         options.oemToAnsi && number != kNotes ? overrideWithOemConversion(text)
                                                               : text);
    if (options.stripZeros) part.CODE = stripLeadingZeros(part.CODE);
    part.CODE = normalisePartCode(part.CODE, options.removeSpaces);
    // Takes the tax out of the cost: 110 at a rate of 10 gives 110 / 110 * 100 = 100.
    if (options.costIncludesTax) part.COST = part.COST / (options.taxRate + 100) * 100;
    part.DISC_CODE = leftJustified(part.DISC_CODE);
    part.TAX_CODE = leftJustified(part.TAX_CODE);
    part.MARKUP_CODE = leftJustified(part.MARKUP_CODE);
    // Copying the class code comes after the justifying above, so it replaces any mapped markup or
    // discount code.
    if (options.groupToMarkup) part.MARKUP_CODE = leftJustified(part.CLASS_CODE);
    if (options.groupToDiscount) part.DISC_CODE = leftJustified(part.CLASS_CODE);
    return part;
}

// Unlike buildRecord, the loop runs over every mapped source, so one beyond the end of a short
// record counts as empty too; overrides then clear their destinations.
FieldSet emptyDestinations(const std::vector<std::string>& sourceTexts, const ImportPlan& plan) {
    FieldSet empty;
    const std::size_t last = std::min(sourceTexts.size() + 1, plan.destinationOf.size());
    for (std::size_t source = 1; source < plan.destinationOf.size(); ++source)
        if (const int number = plan.destinationOf[source];
            number != 0 && (source >= last || sourceTexts[source - 1].empty()))
            empty.set(static_cast<std::size_t>(number));
    for (const auto& override : plan.overrides)
        empty.reset(static_cast<std::size_t>(override.first));
    return empty;
}

// With keepUnmapped only imported destinations (plus codes filled from the class code) are
// replaced, otherwise every bit; bit 0 is no destination, and the code is the key the writer finds
// the part by.
FieldSet replacedDestinations(const ImportPlan& plan, const ImportOptions& options) {
    FieldSet replaced;
    if (options.keepUnmapped) {
        replaced = plan.imported;
        if (options.groupToMarkup) replaced.set(kMarkupCode);
        if (options.groupToDiscount) replaced.set(kDiscountCode);
    } else {
        replaced.set();
    }
    replaced.reset(0);
    replaced.reset(kCode);
    if (!options.overwriteDescriptions) replaced.reset(kDescription);
    return replaced;
}

} // namespace import
