#pragma once

class QWidget;

namespace documentsui {

// `UpdateCTL_File`: the business details on the control record. The frame's other
// windows are asked to close first. True when saved.
bool runBusinessDetailsForm(QWidget* frame);

// Registers "UpdateCTL_File".
void registerBusinessDetailsProcedure();

} // namespace documentsui
