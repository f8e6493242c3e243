/*
 * Works out a part's weight from its CAT:SPARE field, finds a part's picture file in a folder, and
 * finds the picture folder from the program INI file. The three functions share no state; each
 * reads only its arguments, the file system or the INI file.
 */
#include "catalogue/part_details.h"

#include "pricefile/app_paths.h"
#include "runtime/ini_file.h"

#include <QDir>
#include <cctype>

namespace core {

std::optional<double> partWeight(const std::string& spare) {
    if (spare.size() < 2) return std::nullopt;
    // substr takes at most nine characters after the first, so any further characters are ignored,
    // and a shorter field gives fewer: "H12" gives "12".
    const std::string digits = spare.substr(1, 9);
    double units = 0;
    for (const char c : digits) {
        // A blank inside ("H1 2") makes it something other than a weight.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        units = units * 10 + (c - '0');
    }
    // For example, "H00012500" gives the digits "00012500", which is 12500 units, or 1.25 kg.
    return units / 10000;
}

std::string partPicture(const std::string& imageDir, const std::string& code) {
    if (code.empty()) return {};
    const QDir folder(QString::fromStdString(imageDir));
    // The pattern is the code followed by a dot and any extension, sorted by name, so the
    // alphabetically first match wins.
    const QStringList matches = folder.entryList({QString::fromStdString(code) + ".*"},
                                                 QDir::Files | QDir::Readable, QDir::Name);
    if (!matches.isEmpty()) return folder.filePath(matches.first()).toStdString();
    const QString fallback = folder.filePath("BmbLogo.bmp");
    return QFile::exists(fallback) ? fallback.toStdString() : std::string();
}

std::string pictureFolder() {
    const AppPaths paths = appPaths();
    const std::string configured = runtime::IniFile(paths.programIni).get("DATA", "ImagePath");
    return withTrailingSeparator(configured.empty() ? paths.dataPath : configured);
}

} // namespace core
