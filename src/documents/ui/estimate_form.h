#pragma once

#include "documents/document_tables.h"
#include "forms/record_form.h"
#include "pricefile/open_table.h"

#include <string>
#include <vector>

class QWidget;

namespace documentsui {

// "Update Estimate Record" on the current estimate of `estimates` (view only when
// `viewOnly`), its parts from `priceFile`, `tagged` the catalogue's tagged parts. A
// new estimate is primed, numbered and stored first; cancelled, it goes with its
// lines (its number is not given back). True when saved.
bool runEstimateForm(core::TableContext& context,
                     core::OpenedTable<documents::EshRecord>& estimates,
                     const std::string& priceFile, const std::vector<std::string>& tagged,
                     core::FormRequest request, bool viewOnly, QWidget* parent);

} // namespace documentsui
