#pragma once

#include "documents/document_tables.h"

#include <QString>
#include <optional>

class QWidget;

namespace documentsui {

// "Browse Post Codes File" in select mode, positioned at `city`: the row chosen.
std::optional<documents::PcdRecord> choosePostCode(QWidget* parent, const QString& city);

// Registers the contact windows: "BrowseNAM_FILE", "BrowseCUS_FILE", "BrowsePCD_FILE"
// (maintenance), and the lookups "SelectNAM_FILE" and "SelectCUS_FILE" that the
// document forms use (identifier, name, address lines and city of the record chosen).
void registerContactProcedures();

} // namespace documentsui
