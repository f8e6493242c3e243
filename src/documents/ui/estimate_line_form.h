#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"

#include <string>

class QWidget;

namespace documentsui {

// "Update the Order Line (Parts)" of an estimate, or its text line form, by the type
// of the current line of `lines` (stored already; a cancelled new line is the
// caller's to delete). Parts come from `priceFile`. True when saved.
bool runEstimateLineForm(core::TableContext& context,
                         core::OpenedTable<documents::LineRecord>& lines,
                         const documents::EshRecord& estimate, const std::string& priceFile,
                         bool adding, QWidget* parent);

} // namespace documentsui
