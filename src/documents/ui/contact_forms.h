#pragma once

#include "documents/document_tables.h"
#include "forms/record_form.h"

class QWidget;

namespace documentsui {

// The contact forms on the table's current record: "Update Name and Address",
// "Update Customer File" and "Update the Post Codes File". A new name or customer
// is numbered and stored as the form opens, and deleted again when the form is
// cancelled. True when saved.
bool runContactForm(core::TableContext& context, core::OpenedTable<documents::NamRecord>& table,
                    core::FormRequest request, QWidget* parent);
bool runContactForm(core::TableContext& context, core::OpenedTable<documents::CusRecord>& table,
                    core::FormRequest request, QWidget* parent);
bool runContactForm(core::TableContext& context, core::OpenedTable<documents::PcdRecord>& table,
                    core::FormRequest request, QWidget* parent);

} // namespace documentsui
