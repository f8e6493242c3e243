#pragma once

#include "forms/ui/job_progress.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace import {
class RecordSource;
class ImportMap;
struct ImportOptions;
struct ImportOutcome;
struct ImportProgress;
using ProgressCallback = std::function<bool(const ImportProgress&)>;
} // namespace import

namespace importui {

// The progress window over an import job's callback.
void runWithProgress(const coreui::ProgressTexts& texts,
                     const std::function<void(const import::ProgressCallback&)>& job,
                     QWidget* parent);

// Runs the import on a worker thread over its own connection while the window
// "Importing Records" shows the records processed and the percentage; "&Cancel"
// stops after the records already written, which stay.
auto runImportWithProgress(const QString& priceFile, std::unique_ptr<import::RecordSource> source,
                           const import::ImportMap& map, const import::ImportOptions& options,
                           QWidget* parent) -> import::ImportOutcome;

} // namespace importui
