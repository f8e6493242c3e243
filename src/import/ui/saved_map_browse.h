#pragma once

#include "import/engine/saved_maps.h"

#include <QString>

class QWidget;

namespace importui {

// `GetImpLayt`: the saved import maps of the price file named `priceFileName`
// (name and extension, upper case); returns the chosen map's number, 0 when
// none was selected.
int selectImportMap(const QString& priceFileName, QWidget* parent);

// `GetFlatLayt`: the saved flat layouts for destination table `tableName`.
int selectFlatLayout(const QString& tableName, QWidget* parent);

// Saving a map or layout: the question after repeated duplicate numbers, and
// the message when the save failed; `table` titles both, `what` names the row.
auto numberingRetry(const std::string& table, const std::string& what) -> import::RetryQuestion;
void reportSaveFailure(const std::string& table, const store::Status& status);

} // namespace importui
