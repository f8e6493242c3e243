#pragma once

#include "documents/document_tables.h"
#include "forms/record_form.h"
#include "pricefile/open_table.h"

#include <string>
#include <vector>

class QWidget;

namespace documentsui {

// "Update the ORH_FILE File" on the current order of `orders`, its parts taken from
// `priceFile`; `tagged` are the codes of the parts tagged in the catalogue, which
// "Import  &Taged" adds. A new order is primed, numbered and stored before the form
// opens; cancelled, it goes with its lines and gives its number back. True when saved.
bool runOrderForm(core::TableContext& context, core::OpenedTable<documents::OrhRecord>& orders,
                  const std::string& priceFile, const std::vector<std::string>& tagged,
                  core::FormRequest request, QWidget* parent);

} // namespace documentsui
