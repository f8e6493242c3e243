/*
 * Builds a new price file from a Quilex or Partbook catalogue, through a work file named after the
 * target with ".part" added. The constructor picks the Reader for the kind. openCatalogue opens
 * the catalogue and its code tables. claimTarget takes an exclusive hold on an existing target,
 * and that hold decides whether the work file starts as a copy of it or empty. run then prepares
 * the work file, appends and indexes the parts, adds missing codes in one transaction and replaces
 * the target. openCatalogue must succeed before run, because the Reader's lookups use tables
 * opened there.
 */
#include "import/suppliers/catalogue_build.h"

#include "import/engine/import_run.h"
#include "import/suppliers/supplier_catalogue_tables.h"
#include "pricefile/app_paths.h"
#include "pricefile/part_search_index.h"
#include "pricefile/price_file_location.h"
#include "pricefile/price_file_tables.h"
#include "runtime/file_write.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace import {
namespace {

namespace fs = std::filesystem;

// Discount and tax codes are two characters.
constexpr int kCodeTableCode = 2;

// The two rates of one discount code; both stay 0 when the catalogue has no row for the code.
struct DiscountRates {
    double rate = 0, special = 0;
};

// Gives "path - <error text>  Errorcode - <number>", with two spaces before "Errorcode".
std::string openMessage(const std::string& path, const store::Status& status) {
    return path + " - " + store::errorText(status.code) + "  Errorcode - " +
           std::to_string(status.code);
}

} // namespace

// The catalogue of one kind: where its parts go in a price file, and the rates of
// its discount and tax codes.
class CatalogueBuild::Reader {
public:
    virtual ~Reader() = default;
    // The tables a catalogue of this kind must hold. open checks every one of them, and partsSpec
    // takes the first, so the list must not be empty.
    virtual const std::vector<const store::TableSpec*>& specs() const = 0;
    // The parts table, read in the order of its key "K_CODE".
    const store::TableSpec& partsSpec() const { return *specs().front(); }
    // Where each field of a part comes from (the field of the same name when none).
    virtual const std::map<std::string, store::DataFile::FieldSource>& partSources() const = 0;
    // The field of a part whose code's tax rate is remembered.
    virtual std::string taxCodeField() const = 0;
    virtual DiscountRates discountRates(const std::string& code) = 0;
    virtual double taxRate(const std::string& code) = 0;
    // The markup rate of the discount table's row "*", when it has one.
    virtual std::optional<double> starMarkup() = 0;
    // Partbook brings its own code tables: the target's are made anew.
    virtual bool replacesCodeTables() const = 0;

    // Checks each table in turn and stops at the first failure. The code tables are opened only
    // when all checks pass, so discountRates, taxRate and starMarkup must not be called unless
    // open succeeded.
    store::Status open(const std::string& path) {
        store::Status status = store::DataFile::open(path, store::OpenMode::Shared, m_file);
        for (const store::TableSpec* spec : specs())
            if (status) status = m_file->checkTable(*spec);
        if (status) openCodeTables(m_file);
        return status;
    }

protected:
    virtual void openCodeTables(const std::shared_ptr<store::DataFile>& file) = 0;

private:
    // Keeps the catalogue open while the reader lives; the code tables opened in openCodeTables
    // read from this same file.
    std::shared_ptr<store::DataFile> m_file;
};

namespace {

using Sources = std::map<std::string, store::DataFile::FieldSource>;

// Clears the table's record and sets only CODE before get(0), so anything the caller had in record
// is lost. It returns a copy of the row found, or nullopt when get fails.
template <class R>
std::optional<R> findByCode(store::RecordTable<R>& table, const std::string& code) {
    table.clear();
    table.record.CODE = code;
    if (!table.get(0)) return std::nullopt;
    return table.record;
}

// The named field with kCodeTableCode (2) as its last member, the length shared by all discount
// and tax codes.
store::DataFile::FieldSource firstTwoOf(const std::string& field) {
    return {field, {}, {}, kCodeTableCode};
}

class QuilexReader : public CatalogueBuild::Reader {
public:
    const std::vector<const store::TableSpec*>& specs() const override {
        static const auto specs = quilexTableSpecs();
        return specs;
    }
    const Sources& partSources() const override {
        // DESC is built from DESC_S and DESC_ALL, and the code fields come from differently named
        // catalogue fields; a part field not listed here is read from the field of the same name.
        static const Sources sources{{"DESC", {{}, {}, {"DESC_S", "DESC_ALL"}, 0}},
                                     {"DISC_CODE", firstTwoOf("DIS_CODE")},
                                     {"TAX_CODE", firstTwoOf("TAX_CODE")},
                                     {"MARKUP_CODE", firstTwoOf("MARKUP")},
                                     {"MIN_ORDER", {"MIN_ORDR"}},
                                     {"CLASS_CODE", {"CLASS"}}};
        return sources;
    }
    // Quilex keeps a code's tax rate on its discount row.
    std::string taxCodeField() const override { return "DISC_CODE"; }
    // Discount rates, tax rate and star markup all come from the one discount table m_discounts.
    DiscountRates discountRates(const std::string& code) override {
        const auto row = findByCode(*m_discounts, code);
        return row ? DiscountRates{row->DISC_VALUE, row->DISC_SPCL} : DiscountRates{};
    }
    double taxRate(const std::string& code) override {
        const auto row = findByCode(*m_discounts, code);
        return row ? row->TAX_VALUE : 0;
    }
    std::optional<double> starMarkup() override {
        const auto row = findByCode(*m_discounts, "*");
        return row ? std::optional<double>(row->MARKUP) : std::nullopt;
    }
    // Returns false, so prepareWorkFile keeps the target's discount and tax tables, and addCodes
    // adds only the codes they lack.
    bool replacesCodeTables() const override { return false; }

protected:
    void openCodeTables(const std::shared_ptr<store::DataFile>& file) override {
        m_discounts = std::make_unique<store::RecordTable<QlxdisRecord>>(file, qlxdisLayout());
    }

private:
    std::unique_ptr<store::RecordTable<QlxdisRecord>> m_discounts;
};

// Partbook keeps discounts and taxes in two separate tables. Both are opened in openCodeTables and
// looked up by the same two-character code.
class PartbookReader : public CatalogueBuild::Reader {
public:
    const std::vector<const store::TableSpec*>& specs() const override {
        static const auto specs = partbookTableSpecs();
        return specs;
    }
    // The Partbook quantity on hand is not taken: the dealer's stock is his own.
    const Sources& partSources() const override {
        // There is no DESC entry, so the description is read from the Partbook field of the same
        // name.
        static const Sources sources{
            {"DISC_CODE", {"DIS_CODE"}}, {"MARKUP_CODE", {"MARKUP"}}, {"CLASS_CODE", {"CLASS"}}};
        return sources;
    }
    std::string taxCodeField() const override { return "TAX_CODE"; }
    DiscountRates discountRates(const std::string& code) override {
        const auto row = findByCode(*m_discounts, code);
        return row ? DiscountRates{row->RATE, row->OTHERRATE} : DiscountRates{};
    }
    double taxRate(const std::string& code) override {
        const auto row = findByCode(*m_taxes, code);
        return row ? row->RATE : 0;
    }
    std::optional<double> starMarkup() override {
        const auto row = findByCode(*m_discounts, "*");
        return row ? std::optional<double>(row->MARKUP) : std::nullopt;
    }
    // Returns true, so prepareWorkFile also drops the target's discount and tax tables, and the
    // catalogue's codes fill them anew.
    bool replacesCodeTables() const override { return true; }

protected:
    void openCodeTables(const std::shared_ptr<store::DataFile>& file) override {
        m_discounts = std::make_unique<store::RecordTable<PbkdRecord>>(file, pbkdLayout());
        m_taxes = std::make_unique<store::RecordTable<PbktRecord>>(file, pbktLayout());
    }

private:
    std::unique_ptr<store::RecordTable<PbkdRecord>> m_discounts;
    std::unique_ptr<store::RecordTable<PbktRecord>> m_taxes;
};

} // namespace

const CatalogueTexts& catalogueTexts(CatalogueKind kind) {
    static const CatalogueTexts quilex{"Importing Records From Quilex", "Importing Completed ",
                                       "Building Index files"};
    static const CatalogueTexts partbook{"Importing Records From PartBook", "Import Completed ",
                                         "Building Indexes"};
    // Any kind other than Quilex gets the Partbook texts.
    return kind == CatalogueKind::Quilex ? quilex : partbook;
}

// For example, "D:/in/QLX.DAT" becomes "QLX.DAT" inside newPriceFileFolder(workingDir); the folder
// the catalogue came from is dropped.
std::string catalogueTarget(const std::string& catalogueFile) {
    return (fs::path(core::newPriceFileFolder(core::appPaths().workingDir)) /
            fs::path(catalogueFile).filename())
        .string();
}

CatalogueBuild::CatalogueBuild(CatalogueKind kind, std::string catalogueFile,
                               std::string targetFile)
    : m_kind(kind), m_catalogue(std::move(catalogueFile)), m_target(std::move(targetFile)),
      m_workPath(m_target + ".part") {
    if (kind == CatalogueKind::Quilex)
        m_reader = std::make_unique<QuilexReader>();
    else
        m_reader = std::make_unique<PartbookReader>();
}

// m_work is still set only when run did not reach putInPlace, which means after a cancel or a
// failure. The handle is closed first so the file can be removed.
CatalogueBuild::~CatalogueBuild() {
    if (!m_work) return;
    m_work.reset();
    store::DataFile::remove(m_workPath);
}

// Refuses a program file or the catalogue itself as the target before opening anything. The exists
// test comes first because equivalent fails on a missing path, and a failed equivalence check
// counts as a different file.
std::string CatalogueBuild::openCatalogue() {
    if (core::isSystemFile(m_target))
        return fs::path(m_target).filename().string() +
               " is a file of the program's own and cannot become a price file";
    std::error_code error;
    if (fs::exists(m_target, error) && fs::equivalent(m_catalogue, m_target, error))
        return openMessage(m_catalogue, store::makeStatus(store::kFileAlreadyOpen)) +
               "\nThe catalogue is the price file it would become: copy it elsewhere first";
    const store::Status status = m_reader->open(m_catalogue);
    return status ? std::string() : openMessage(m_catalogue, status);
}

bool CatalogueBuild::targetExists() const {
    return store::DataFile::exists(m_target);
}

// With no target there is nothing to hold. A target that opens but has no parts table loses its
// hold, so prepareWorkFile builds an empty work file instead of copying it.
std::string CatalogueBuild::claimTarget() {
    if (!targetExists()) return {};
    const store::Status held =
        store::DataFile::open(m_target, store::OpenMode::Exclusive, m_targetHold);
    // A file that is no price file has no tables to keep: it is replaced whole.
    if (held && !m_targetHold->hasTable(core::catLayout().spec().name)) m_targetHold.reset();
    // kInvalidDataFile is accepted like success: such a target is overwritten whole. Any other
    // failing code gives the message.
    if (held || held.code == store::kInvalidDataFile) return {};
    return "Exclusive Access to " + fs::path(m_target).filename().string() + " is Required \r" +
           "Please Ensure That All other Users Exist Pricedex";
}

// First removes any work file left from an earlier run. Every table dropped here is recreated
// empty by run, because it is missing from the work file.
store::Status CatalogueBuild::prepareWorkFile() {
    std::error_code error;
    store::DataFile::remove(m_workPath);
    fs::create_directories(fs::path(m_workPath).parent_path(), error);
    // Without a hold on the target there are no tables of it to keep.
    if (!m_targetHold) return store::DataFile::create(m_workPath, m_work);
    // The copy is made while the target is held exclusively, so the copy matches what will be
    // replaced.
    if (store::Status copied = store::DataFile::copy(m_target, m_workPath); !copied)
        return store::makeStatus(store::kFileSystemError, m_workPath + ": " + copied.text);
    store::Status status = store::DataFile::open(m_workPath, store::OpenMode::Shared, m_work);
    // The parts table, its import log and its journal are always dropped, because the parts are
    // read anew.
    std::vector<std::string> replaced{core::catLayout().spec().name, "IMP_LOG",
                                      "_journal_CAT_FILE"};
    if (m_reader->replacesCodeTables()) {
        replaced.push_back(core::disLayout().spec().name);
        replaced.push_back(core::taxLayout().spec().name);
    }
    // Stops at the first table that cannot be dropped.
    for (const auto& table : replaced)
        if (status) status = m_work->dropTable(table);
    return status;
}

// Each step runs only while status is ok. A cancel leaves status ok but skips addCodes and
// putInPlace, so the destructor removes the work file and the target stays unchanged.
CatalogueOutcome CatalogueBuild::run(const CatalogueProgress& progress) {
    CatalogueOutcome outcome;
    store::Status status = prepareWorkFile();
    for (const store::TableSpec* spec : core::priceFileSpecs())
        if (status && !m_work->hasTable(spec->name)) status = m_work->createTable(*spec);
    if (status) status = copyParts(progress, outcome);
    if (status && outcome.end != CatalogueOutcome::End::Cancelled) {
        status = addCodes(outcome);
        if (status) status = putInPlace();
        if (status) {
            outcome.end = CatalogueOutcome::End::Completed;
            outcome.message = recordImportDate(core::appPaths().programIni, m_target);
        }
    }
    if (!status) {
        outcome.end = CatalogueOutcome::End::Failed;
        // Uses the generic text for the code when the failing step gave no text of its own.
        outcome.message = status.text.empty() ? store::errorText(status.code) : status.text;
    }
    return outcome;
}

store::Status CatalogueBuild::copyParts(const CatalogueProgress& reportTo,
                                        CatalogueOutcome& outcome) {
    // With no callback, progress always returns true, so the build cannot be cancelled.
    const auto progress = [&reportTo](const CatalogueStep& step) {
        return !reportTo || reportTo(step);
    };
    const CatalogueTexts& texts = catalogueTexts(m_kind);
    store::Table cat(m_work, core::catLayout().spec());
    // Keys are dropped before the append and rebuilt after it, so rows go in without index upkeep.
    store::Status status = cat.dropKeys();
    const auto appended = [&](const store::DataFile::AppendCounts& done) {
        // For example, 250 read of 1000 gives 25. The max with 1 keeps a total of 0 from dividing
        // by zero.
        const auto percent = done.read * 100 / std::max<std::int64_t>(1, done.total);
        const std::string text = m_kind == CatalogueKind::Partbook ? "Processing " + done.lastKey
                                                                   : std::string(texts.heading);
        return progress({done.read, static_cast<int>(percent), text});
    };
    const store::TableSpec& parts = m_reader->partsSpec();
    store::DataFile::AppendCounts counts;
    // counts.starts comes back in the order of this list: index 0 for discount codes and index 1
    // for tax codes. The moves below rely on that.
    const std::vector<std::pair<std::string, int>> codes{
        {"DISC_CODE", kCodeTableCode}, {m_reader->taxCodeField(), kCodeTableCode}};
    if (status)
        status = m_work->appendFrom(m_catalogue, parts, parts.keyIndex("K_CODE"), cat.spec(),
                                    m_reader->partSources(), codes, appended, counts);
    // The counts are filled even when the append failed, so a failed run still reports them; 1000
    // read and 990 added gives 10 skipped.
    outcome.read = counts.read;
    outcome.added = counts.added;
    outcome.skipped = counts.read - counts.added;
    if (!status) return status;
    // A refusal at "completed" short-circuits, so "building" is never shown. A cancel returns an
    // ok status with no keys built.
    if (counts.stopped || !progress({counts.read, 100, texts.completed}) ||
        !progress({counts.read, 100, texts.building})) {
        outcome.end = CatalogueOutcome::End::Cancelled;
        return status;
    }
    m_discountCodes = std::move(counts.starts[0]);
    m_taxCodes = std::move(counts.starts[1]);
    // The keys are sorted out of the whole table: reading it from memory is faster.
    m_work->setQuickScan(true);
    status = cat.buildKeys();
    if (status) status = core::keepPartSearchIndex(*m_work);
    // Quick scan is switched off again even when the key build or the search index failed.
    m_work->setQuickScan(false);
    return status;
}

// Codes already in the work file are skipped, so the kept Quilex rates of the target are not
// overwritten. A code with no row in the catalogue gets zero rates. After the first failure, the
// remaining codes are skipped and the whole transaction is rolled back.
store::Status CatalogueBuild::addCodes(CatalogueOutcome& outcome) {
    store::RecordTable<core::DisRecord> dis(m_work, core::disLayout());
    store::RecordTable<core::TaxRecord> tax(m_work, core::taxLayout());
    store::RecordTable<core::MkuRecord> mku(m_work, core::mkuLayout());
    store::Status status = m_work->begin();
    for (const auto& code : m_discountCodes) {
        if (!status || findByCode(dis, code)) continue;
        const DiscountRates rates = m_reader->discountRates(code);
        dis.record = {code, rates.rate, rates.special};
        status = dis.add();
        if (status) ++outcome.discountCodes;
    }
    for (const auto& code : m_taxCodes) {
        if (!status || findByCode(tax, code)) continue;
        tax.record = {code, m_reader->taxRate(code), 0};
        status = tax.add();
        if (!status) status.text = "Error Adding Tax Codes " + status.text;
        if (status) ++outcome.taxCodes;
    }
    // The "*" markup is added only when the catalogue has a "*" row and the work file has none.
    if (const auto markup = m_reader->starMarkup(); status && markup && !findByCode(mku, "*")) {
        mku.clear();
        mku.record.CODE = "*";
        mku.record.RATE = *markup;
        status = mku.add();
        outcome.markupAdded = status.ok();
    }
    if (!status) {
        m_work->rollback();
        return status;
    }
    return m_work->commit();
}

// The work file is closed before replace moves it over the target. The target hold is released
// only after the replace, so no other station can open the target in between.
store::Status CatalogueBuild::putInPlace() {
    m_work.reset();
    const store::Status placed = store::DataFile::replace(m_workPath, m_target, "catalogue rename");
    m_targetHold.reset();
    if (placed) return {};
    // On failure the work file is removed here, because m_work is already reset and the destructor
    // will not remove it.
    store::DataFile::remove(m_workPath);
    return placed;
}

} // namespace import
