#pragma once

#include "reports/document_reports.h"

#include <functional>
#include <string>

class QPagedPaintDevice;

namespace reports {

// What a PDF would be written over.
enum class PdfTarget {
    Free,     // nothing: a new file
    Existing, // a file of another kind, replaced only when the user says so
    DataFile, // a data file of the program (or its journal): never replaced
    Folder,   // a folder: never replaced
};
PdfTarget pdfTarget(const std::string& path);

// Draws into the file it is given.
using PdfDrawing = std::function<ReportOutcome(const std::string& partial)>;
// The one way a PDF file is written: `draw` paints into a new file beside `path`,
// which takes the place of `path` only when the report was drawn whole and the file
// was written to its end and synced. A failed or cancelled print leaves an old file
// as it was. Refuses a data file or a folder, and an existing file unless
// `overwrite`, with the reason in the outcome's error.
ReportOutcome writePdfFile(const std::string& path, bool overwrite, const PdfDrawing& draw);
// The same with a PDF writer of the report resolution as the device.
ReportOutcome writePdfFile(const std::string& path, bool overwrite,
                           const std::function<ReportOutcome(QPagedPaintDevice&)>& report);

// Why `target` refuses a PDF at `path` ("" when it does not); `overwrite` allows an
// existing file of another kind.
std::string pdfRefusal(const std::string& path, PdfTarget target, bool overwrite);

} // namespace reports
