#pragma once

#include "reports/document_reports.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace reportsui {

using Report = std::function<reports::ReportOutcome(QPagedPaintDevice& device,
                                                    const reports::ReportProgress& progress)>;

// Prints `report` on `printer`: in a preview window when `preview`, else with the
// progress window titled `progressText` and its Cancel. Says why when it failed.
void runReport(QPrinter& printer, bool preview, const QString& progressText, const Report& report,
               QWidget* parent);

// Whether the preferences ask for a preview before printing.
bool previewWanted();

} // namespace reportsui
