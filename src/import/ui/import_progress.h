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
struct ImportProgress;
using ProgressCallback = std::function<bool(const ImportProgress&)>;
} // namespace import

namespace importui {

struct ProgressTexts {
    QString title;   // "Importing Records"
    QString counted; // "Records processed"
};

// Runs `job` on a worker thread while a window titled `texts.title` shows what the
// job reports through its callback: the count and the percentage. "&Cancel" makes the
// callback return false; the job decides what a cancel keeps. Returns when the job ends.
void runWithProgress(const ProgressTexts& texts,
                     const std::function<void(const import::ProgressCallback&)>& job,
                     QWidget* parent);

// Runs the import on a worker thread over its own connection while the window
// "Importing Records" shows the records processed and the percentage; "&Cancel"
// stops after the records already written, which stay.
auto runImportWithProgress(const QString& priceFile, std::unique_ptr<import::RecordSource> source,
                           const import::ImportMap& map, const import::ImportOptions& options,
                           QWidget* parent) -> import::ImportOutcome;

} // namespace importui
