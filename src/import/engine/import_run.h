#pragma once

#include "import/fixed_width/flat_reader.h"
#include "import/engine/import_writer.h"

#include <functional>
#include <string>
#include <vector>

namespace import {

// Where the records of an import come from: each reader splits a record into
// numbered source-field texts.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The next record's field texts; false at the end.
    virtual bool next(std::vector<std::string>& fields) = 0;
    // How far through the source the reader is, 0 to 1.
    virtual double fraction() const = 0;
    // The file the records come from, for the import log.
    virtual std::string description() const = 0;
    // What the reader noticed in the records read that the counts do not tell, or "".
    virtual std::string warning() const { return {}; }
};

struct ImportProgress {
    long long processed = 0;
    int percent = 0;
};

// Records read between two reports of the progress.
inline constexpr long long kProgressEvery = 1000;

// Called now and then with the progress; returning false cancels the run after
// the records already processed, which stay written.
using ProgressCallback = std::function<bool(const ImportProgress&)>;

struct ImportOutcome {
    ImportCounts counts;
    store::Status status;
    bool cancelled = false;
    // What the counts do not tell: the source's notice, the prices that were no numbers.
    std::vector<std::string> warnings;
};

// Imports every record of `source` into the parts of the price file at
// `priceFile`, through its own connection, in batches committed as it goes, each
// with the change set that lets the import be undone and its entry in the import
// log. A failed write stops it; the counts are those the file holds.
ImportOutcome runImport(const std::string& priceFile, RecordSource& source, const ImportMap& map,
                        const ImportOptions& options, const ProgressCallback& progress);

// The flat reader as a record source: each field cut from the line by its start
// and length.
class FlatSource : public RecordSource {
public:
    FlatSource(const std::string& path, EndOfRecord end, bool oem, std::vector<SourceField> fields);
    bool isOpen() const { return m_reader.isOpen(); }
    bool next(std::vector<std::string>& fields) override;
    double fraction() const override { return m_reader.fraction(); }
    std::string description() const override { return m_path; }

private:
    std::string m_path;
    FlatReader m_reader;
    std::vector<SourceField> m_fields;
    std::string m_line;
};

// Notes today as the date `priceFile` was last imported into (program INI file); "" when
// noted, else why not.
[[nodiscard]] std::string recordImportDate(const std::string& programIni,
                                           const std::string& priceFile);

} // namespace import
