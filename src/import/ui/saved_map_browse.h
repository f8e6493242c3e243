#pragma once

#include <QString>

class QWidget;

namespace importui {

// `GetImpLayt`: the saved import maps of the price file named `priceFileName`
// (name and extension, upper case); returns the chosen map's number, 0 when
// none was selected.
int selectImportMap(const QString& priceFileName, QWidget* parent);

// `GetFlatLayt`: the saved flat layouts for destination table `tableName`.
int selectFlatLayout(const QString& tableName, QWidget* parent);

} // namespace importui
