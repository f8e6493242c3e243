#include "reports/pdf_file.h"

#include "runtime/file_write.h"
#include "store/file_header.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace reports {
namespace {

// A PDF file written to its end: the writer reports no write errors, so a full disk
// shows only as a file without its closing "%%EOF". Synced before it is renamed.
bool completeAndSynced(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 8) return false;
    file.seek(file.size() - 8);
    return file.readAll().contains("%%EOF") && runtime::syncFile(file.handle(), "pdf sync");
}

// An empty file of a unique name beside `path`, for the PDF to be drawn into.
QString besideFile(const std::string& path) {
    const QFileInfo target(QString::fromStdString(path));
    QTemporaryFile file(target.absolutePath() + "/." + target.fileName() + ".XXXXXX.part");
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

PdfTarget pdfTarget(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return PdfTarget::Free;
    if (std::filesystem::is_directory(status)) return PdfTarget::Folder;
    return store::isDataFile(path) ? PdfTarget::DataFile : PdfTarget::Existing;
}

std::string pdfRefusal(const std::string& path, PdfTarget target, bool overwrite) {
    switch (target) {
    case PdfTarget::DataFile:
        return path + " is a data file of the program: a PDF is never written over it";
    case PdfTarget::Folder:
        return path + " is a folder";
    case PdfTarget::Existing:
        return overwrite ? "" : path + " already exists and is left as it is";
    case PdfTarget::Free:
        break;
    }
    return "";
}

ReportOutcome writePdfFile(const std::string& path, bool overwrite, const PdfDrawing& draw) {
    if (std::string refused = pdfRefusal(path, pdfTarget(path), overwrite); !refused.empty())
        return {refused};
    const QString partial = besideFile(path);
    if (partial.isEmpty()) return {"Cannot write " + path + ": its folder cannot be written to"};
    // Removed however the drawing ends, also when a message that ends the program stops it.
    const std::unique_ptr<const QString, void (*)(const QString*)> removed(
        &partial, [](const QString* file) { QFile::remove(*file); });
    ReportOutcome outcome = draw(partial.toStdString());
    if (outcome.error.empty() && !outcome.cancelled && !completeAndSynced(partial))
        outcome.error = "Cannot write " + path + ": the file could not be written to its end";
    if (outcome.error.empty() && !outcome.cancelled) {
        const std::string renamed = runtime::renameOver(partial.toStdString(), path, "pdf rename");
        if (renamed.empty()) return outcome;
        outcome.error = "Cannot write " + renamed;
    }
    return outcome;
}

ReportOutcome writePdfFile(const std::string& path, bool overwrite,
                           const std::function<ReportOutcome(QPagedPaintDevice&)>& report) {
    return writePdfFile(path, overwrite, [&](const std::string& partial) {
        QPdfWriter writer(QString::fromStdString(partial));
        writer.setResolution(300);
        writer.setCreator("Pricedex");
        return report(writer);
    });
}

} // namespace reports
