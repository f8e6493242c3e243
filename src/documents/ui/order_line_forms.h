#pragma once

#include "documents/document_tables.h"
#include "pricefile/open_table.h"

#include <QString>
#include <string>

class QLineEdit;
class QWidget;

namespace documentsui {

// "Update the Order Line (Parts)" or "(Text)", by the type of the current line of
// `lines` (stored already; a cancelled new line is the caller's to delete). Parts
// come from `priceFile`. True when saved.
bool runOrderLineForm(core::TableContext& context, core::OpenedTable<documents::LineRecord>& lines,
                      const documents::OrhRecord& order, const std::string& priceFile, bool adding,
                      QWidget* parent);

// The text line form of orders and estimates ("Details" and "Total:"), on the current
// line of `lines`; `procedure` names its window-state section. True when saved.
bool runTextLineForm(core::TableContext& context, core::OpenedTable<documents::LineRecord>& lines,
                     bool adding, const QString& procedure, QWidget* parent);

} // namespace documentsui
