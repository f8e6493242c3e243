#pragma once

#include "forms/record_form.h"
#include "pricefile/price_file.h"

class QWidget;

namespace coreui {

// "Update Markup Rates" on the file's current markup code (change) or a new one
// (insert); true when saved.
bool runMarkupForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
                   QWidget* parent);

} // namespace coreui
