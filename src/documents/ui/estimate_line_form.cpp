/*
 * Opens the right form for an estimate line. Text lines go to the shared text line form, and any
 * other line goes to a parts form that prices it from the price file. The parts form takes its
 * fields and saving from PartsLineForm and only supplies the pricing step: it looks up the part,
 * fills a blank description and recalculates the line from the part's prices and the unit the user
 * typed.
 */
#include "documents/ui/estimate_line_form.h"

#include "documents/estimate_lines.h"
#include "documents/ui/order_line_forms.h"
#include "documents/ui/parts_line_form.h"

namespace documentsui {
namespace {

using documents::LineRecord;

// The parts line of an estimate: amounts include tax at the part's sell price 1, with
// a discount per cent and a description of the user's.
class EstimatePartsForm : public PartsLineForm {
public:
    // The settings list and the estimate's document type go unchanged to PartsLineForm, which
    // builds the dialog from them.
    EstimatePartsForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                      const documents::EshRecord& estimate, const std::string& priceFile,
                      bool adding, QWidget* parent)
        : PartsLineForm(context, lines, {"UpdateEstimate_Parts", true, true, false, true},
                        estimate.DOCTYPE, priceFile, adding, parent) {}

protected:
    // When the code is not in the price file, no part comes back and the line is left as it was;
    // otherwise the found part is returned to the base form.
    std::optional<core::CatRecord> price(LineRecord& line,
                                         std::optional<double> typedUnit) override {
        const auto estimated = documents::partForEstimate(priceFile(), line.CODE);
        if (!estimated) return std::nullopt;
        // A description that is empty or only spaces is replaced by the part's own, while a typed
        // description is kept.
        if (line.DESC.find_first_not_of(' ') == std::string::npos) line.DESC = estimated->part.DESC;
        // When no unit was typed, 0 is passed on.
        documents::recalculateEstimateLine(line, estimated->part, estimated->prices,
                                           typedUnit.value_or(0));
        return estimated->part;
    }
};

} // namespace

bool runEstimateLineForm(core::TableContext& context, core::OpenedTable<LineRecord>& lines,
                         const documents::EshRecord& estimate, const std::string& priceFile,
                         bool adding, QWidget* parent) {
    // Only lines of type kTextLine get the text form; any other type is treated as a parts line.
    if (lines.record.TYPE == documents::kTextLine)
        return runTextLineForm(context, lines, adding, "UpdateEstimate_Text", parent);
    return EstimatePartsForm(context, lines, estimate, priceFile, adding, parent).exec() ==
           QDialog::Accepted;
}

} // namespace documentsui
