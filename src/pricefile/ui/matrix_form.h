#pragma once

#include "forms/record_form.h"
#include "pricefile/price_file.h"

class QWidget;

namespace coreui {

// `UpdateMTX_File` on the file's current band (change) or a new one (insert);
// true when saved.
bool runMatrixForm(core::TableContext& context, core::PriceFile& file, core::FormRequest request,
                   QWidget* parent);

} // namespace coreui
