/*
 * Turns a typed name into the path of a new price file, recognises the program's own files by
 * name, and finds an existing file whose name differs only in case.
 */
#include "pricefile/price_file_location.h"

#include "pricefile/app_paths.h"
#include "runtime/text_encoding.h"

#include <QRegularExpression>
#include <QString>
#include <filesystem>

namespace core {

std::string newPriceFileFolder(const std::string& workingDir) {
    return withTrailingSeparator(workingDir) + "DATA";
}

std::string newPriceFilePath(const std::string& name, const std::string& workingDir) {
    std::string trimmed = runtime::rightTrimmed(name);
    // Blanks are trimmed from both ends, so "  Stock " becomes "Stock".
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    if (trimmed.empty()) return {};
    std::filesystem::path path =
        trimmed.find('/') != std::string::npos
            ? std::filesystem::path(trimmed)
            : std::filesystem::path(newPriceFileFolder(workingDir)) / trimmed;
    // For example, "Stock" with working directory /w gives /w/DATA/Stock.TPS, while "Stock.dat"
    // keeps its own extension.
    if (!path.has_extension()) path += ".TPS";
    return path.string();
}

bool isSystemFile(const std::string& path) {
    static const QRegularExpression systemName(
        "^([A-Z]{3}-FILE\\.TPS|CONV0001\\.TPS|IMPEXF|IMPEXD|IMPFLAT|IMPLAYT)$");
    const QString name =
        QString::fromStdString(std::filesystem::path(path).filename().string()).toUpper();
    return systemName.match(name).hasMatch();
}

std::string existingCaseVariant(const std::string& path) {
    const std::filesystem::path wanted(path);
    std::error_code error;
    if (std::filesystem::exists(wanted, error)) return path;
    const QString name = QString::fromStdString(wanted.filename().string());
    const auto folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
    // If the folder cannot be listed, the loop runs no times and `path` comes back unchanged;
    // otherwise the first case-insensitive match in listing order wins.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (QString::fromStdString(entry.path().filename().string())
                .compare(name, Qt::CaseInsensitive) == 0)
            return (wanted.parent_path() / entry.path().filename()).string();
    return path;
}

} // namespace core
