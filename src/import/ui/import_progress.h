#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace import {
class RecordSource;
class ImportMap;
struct ImportOptions;
struct ImportOutcome;
} // namespace import

namespace importui {

// Runs the import on a worker thread over its own connection while the window
// "Importing Records" shows the records processed and the percentage; "&Cancel"
// stops after the records already written, which stay.
auto runImportWithProgress(const QString& priceFile, std::unique_ptr<import::RecordSource> source,
                           const import::ImportMap& map, const import::ImportOptions& options,
                           QWidget* parent) -> import::ImportOutcome;

} // namespace importui
