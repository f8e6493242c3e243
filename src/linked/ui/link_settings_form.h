#pragma once

#include "forms/record_form.h"
#include "linked/link_table.h"

class QWidget;

namespace linkedui {

// `UpdateLNK_File`: "Update the Linked Program Settings" for insert or change on the
// table's current record. True when saved.
bool runLinkSettingsForm(core::TableContext& context, core::OpenedTable<linked::LnkRecord>& lnk,
                         core::FormRequest request, QWidget* parent);

} // namespace linkedui
