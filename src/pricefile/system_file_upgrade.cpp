/*
 * Brings the data files up to the current table layouts when the control file still has its
 * earlier declaration. upgradeSystemFiles converts the control file first and then the caller's
 * list, in order, stopping at the first failure. Each file is copied aside before conversion, and
 * the copy is removed only after success. convertOutdatedTable converts one table whose stored
 * layout differs.
 */
#include "pricefile/system_file_upgrade.h"

#include "pricefile/control_table.h"
#include "pricefile/earlier_layouts.h"
#include "pricefile/table_names.h"
#include "runtime/messages.h"
#include "store/data_file.h"

#include <algorithm>
#include <filesystem>

namespace core {
namespace {

// A missing file, or one that cannot be opened shared, counts as not earlier, so nothing is
// upgraded.
bool controlFileIsEarlier(const std::string& path) {
    std::shared_ptr<store::DataFile> file;
    if (!store::DataFile::exists(path) ||
        !store::DataFile::open(path, store::OpenMode::Shared, file))
        return false;
    return file->storedDeclaration("CTL_FILE") == earlierCtlSpec().signature();
}

store::Status convertFile(const std::string& dataPath, const SystemFileConversion& conversion,
                          const UpgradeProgress& progress) {
    const std::string path = dataPath + conversion.fileName;
    // Any leftover copy is removed before copying; the copy stays on disk when the conversion
    // fails.
    const std::string copy = dataPath + "CONV0001.TPS";
    if (!store::DataFile::exists(path)) return {};
    store::DataFile::remove(copy);
    if (store::Status copied = store::DataFile::copy(path, copy); !copied)
        return store::makeStatus(store::kAccessDenied, "cannot copy " + path + ": " + copied.text);
    std::shared_ptr<store::DataFile> file;
    store::Status status = store::DataFile::open(path, store::OpenMode::Exclusive, file);
    // A table whose stored declaration already matches the current signature is left as it is.
    if (status &&
        file->storedDeclaration(conversion.current->name) != conversion.current->signature())
        status = file->convertTable(
            *conversion.current, conversion.sources, [&](std::int64_t done, std::int64_t total) {
                // Example: 250 of 1000 done gives 25; a total of 0 gives 100, and a value above
                // 100 is held at 100. The lambda answers true when there is no progress callback,
                // otherwise it passes on the callback's answer.
                const int percent =
                    total == 0 ? 100
                               : static_cast<int>(std::min<std::int64_t>(100, done * 100 / total));
                return !progress || progress(conversion.caption, percent);
            });
    // The exclusive handle is closed before the copy is removed.
    file.reset();
    if (status) store::DataFile::remove(copy);
    return status;
}

} // namespace

bool upgradeSystemFiles(const std::string& dataPath,
                        const std::vector<SystemFileConversion>& others,
                        const UpgradeProgress& progress) {
    if (!controlFileIsEarlier(dataPath + "CTL-FILE.TPS")) return true;
    // The control file is converted first, with no field sources, ahead of the caller's files.
    std::vector<SystemFileConversion> all = {
        {"CTL-FILE.TPS", "Upgrading Control File", &ctlLayout().spec(), {}}};
    all.insert(all.end(), others.begin(), others.end());
    for (const auto& conversion : all) {
        if (const store::Status status = convertFile(dataPath, conversion, progress); !status) {
            runtime::showMessage({"Upgrading Data Files", "File Error " + status.text, runtime::Ok,
                                  runtime::Ok, runtime::Icon::Critical});
            return false;
        }
    }
    return true;
}

void convertOutdatedTable(const std::string& fullName, const store::TableSpec& spec,
                          const std::map<std::string, store::DataFile::FieldSource>& sources) {
    const std::string path = splitTableName(fullName).file;
    std::shared_ptr<store::DataFile> data;
    // Looked at shared first: a current table (the usual case) locks out no station.
    if (!store::DataFile::open(path, store::OpenMode::Shared, data) ||
        data->checkTable(spec).code != store::kLayoutDiffers)
        return;
    data.reset();
    // Reopened exclusive and checked again, because another station can change the table between
    // the shared check and this open.
    if (!store::DataFile::open(path, store::OpenMode::Exclusive, data)) return;
    if (data->checkTable(spec).code == store::kLayoutDiffers) data->convertTable(spec, sources, {});
}

} // namespace core
