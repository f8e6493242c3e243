/*
 * Builds a price file from a Quilex or Partbook supplier catalogue. A Reader subclass opens the
 * catalogue's tables and yields its parts in code order as CatRecords, along with the rates behind
 * their discount, tax and star markup codes. CatalogueBuild checks and claims the target, then
 * prepares a work file beside it: a copy of the target without the tables to be replaced, or a new
 * file. It appends the parts, adds the codes they used and renames the work file over the target.
 * The calls go openCatalogue, claimTarget, then run.
 */
#include "import/catalogue_build.h"

#include "import/supplier_catalogue_tables.h"
#include "pricefile/price_file_location.h"
#include "pricefile/price_file_tables.h"
#include "runtime/text_encoding.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace import {
namespace {

namespace fs = std::filesystem;

// Rows appended between two commits of the work file, which no other station sees.
constexpr long long kRowsPerCommit = 50000;
// A progress report is sent every 1000 rows read, and skipped rows count toward that.
constexpr long long kRowsPerReport = 1000;
constexpr std::size_t kCodeTableCode = 2;

// Codes go through runtime::fitText with the code tables' width kCodeTableCode, so the remembered
// codes match the keys addCodes stores.
std::string firstTwo(std::string_view code) {
    return runtime::fitText(code, kCodeTableCode);
}

struct DiscountRates {
    double rate = 0, special = 0;
};

// Gives "path - error text  Errorcode - n" from the store's text and number for the status code.
std::string openMessage(const std::string& path, const store::Status& status) {
    return path + " - " + store::errorText(status.code) + "  Errorcode - " +
           std::to_string(status.code);
}

} // namespace

// The catalogue of one kind, read in code order as parts of a price file, with the
// rates of its discount and tax codes.
class CatalogueBuild::Reader {
public:
    virtual ~Reader() = default;
    // The tables the catalogue must contain; open checks each of them in turn.
    virtual const std::vector<const store::TableSpec*>& specs() const = 0;
    virtual void openTables(const std::shared_ptr<store::DataFile>& file) = 0;
    // Row count of the parts table. copyParts uses it only as the divisor of the progress percent.
    virtual std::int64_t rows() = 0;
    // The next part in code order; kNoMoreRecords at the end.
    virtual store::Status next(core::CatRecord& part) = 0;
    // The code the part's tax rate is remembered under.
    virtual std::string taxCodeOf(const core::CatRecord& part) const = 0;
    // Rates of one discount code; a code the catalogue lacks gives zero rates.
    virtual DiscountRates discountRates(const std::string& code) = 0;
    virtual double taxRate(const std::string& code) = 0;
    // The markup rate of the discount table's row "*", when it has one.
    virtual std::optional<double> starMarkup() = 0;
    // Partbook brings its own code tables: the target's are made anew.
    virtual bool replacesCodeTables() const = 0;

    // Opens the catalogue shared and checks every spec. The tables are opened only when all checks
    // pass, and the first failing status is returned.
    store::Status open(const std::string& path) {
        store::Status status = store::DataFile::open(path, store::OpenMode::Shared, m_file);
        for (const store::TableSpec* spec : specs())
            if (status) status = m_file->checkTable(*spec);
        if (status) openTables(m_file);
        return status;
    }

private:
    // Shared with the reader's tables, which are built on this file in openTables.
    std::shared_ptr<store::DataFile> m_file;
};

namespace {

// Looks a row up by CODE on key 0. The buffer is cleared first so no field of an earlier row is
// left in it. A failed get of any kind gives nullopt.
template <class R>
std::optional<R> findByCode(store::RecordTable<R>& table, const std::string& code) {
    table.clear();
    table.record.CODE = code;
    if (!table.get(0)) return std::nullopt;
    return table.record;
}

class QuilexReader : public CatalogueBuild::Reader {
public:
    const std::vector<const store::TableSpec*>& specs() const override {
        static const auto specs = quilexTableSpecs();
        return specs;
    }
    void openTables(const std::shared_ptr<store::DataFile>& file) override {
        m_parts = std::make_unique<store::RecordTable<QlxctRecord>>(file, qlxctLayout());
        m_discounts = std::make_unique<store::RecordTable<QlxdisRecord>>(file, qlxdisLayout());
        // Reading through K_CODE is what gives next its code order.
        m_parts->setKey(m_parts->key("K_CODE"));
    }
    std::int64_t rows() override { return m_parts->records(); }
    store::Status next(core::CatRecord& part) override {
        store::Status status = m_parts->next();
        if (!status) return status;
        const QlxctRecord& q = m_parts->record;
        part = core::CatRecord{};
        part.CODE = q.CODE;
        // The short description, padded by runtime::padText to 15, is followed by the full one,
        // with trailing spaces cut; "BOLT" and "M6 ZINC" give "BOLT", 11 spaces, then "M6 ZINC".
        part.DESC = runtime::rightTrimmed(runtime::padText(q.DESC_S, 15) + q.DESC_ALL);
        part.SELL = q.SELL, part.LIST = q.LIST, part.COST = q.COST;
        // Quilex codes are fitted to the code tables' width here; Partbook codes are moved over as
        // they stand.
        part.DISC_CODE = firstTwo(q.DIS_CODE);
        part.TAX_CODE = firstTwo(q.TAX_CODE);
        part.MARKUP_CODE = firstTwo(q.MARKUP);
        part.SUPER = q.SUPER, part.STATUS = q.STATUS, part.MOVEMENT = q.MOVEMENT;
        part.MIN_ORDER = q.MIN_ORDR;
        part.CLASS_CODE = q.CLASS, part.SPARE = q.SPARE, part.BARCODE = q.BARCODE;
        part.NOTES = q.NOTES;
        return status;
    }
    // Quilex keeps a code's tax rate on its discount row.
    std::string taxCodeOf(const core::CatRecord& part) const override {
        // The tax code is taken from DISC_CODE, because taxRate reads TAX_VALUE from the discount
        // row.
        return firstTwo(part.DISC_CODE);
    }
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
    bool replacesCodeTables() const override { return false; }

private:
    std::unique_ptr<store::RecordTable<QlxctRecord>> m_parts;
    std::unique_ptr<store::RecordTable<QlxdisRecord>> m_discounts;
};

class PartbookReader : public CatalogueBuild::Reader {
public:
    const std::vector<const store::TableSpec*>& specs() const override {
        static const auto specs = partbookTableSpecs();
        return specs;
    }
    void openTables(const std::shared_ptr<store::DataFile>& file) override {
        m_parts = std::make_unique<store::RecordTable<PbkcRecord>>(file, pbkcLayout());
        m_discounts = std::make_unique<store::RecordTable<PbkdRecord>>(file, pbkdLayout());
        m_taxes = std::make_unique<store::RecordTable<PbktRecord>>(file, pbktLayout());
        m_parts->setKey(m_parts->key("K_CODE"));
    }
    std::int64_t rows() override { return m_parts->records(); }
    store::Status next(core::CatRecord& part) override {
        store::Status status = m_parts->next();
        if (!status) return status;
        // Fields are moved out of the reader's buffer, since the next call to next overwrites it
        // anyway.
        PbkcRecord& p = m_parts->record;
        part = core::CatRecord{};
        part.CODE = std::move(p.CODE);
        part.DESC = std::move(p.DESC);
        part.SELL = p.SELL, part.LIST = p.LIST, part.COST = p.COST;
        part.DISC_CODE = std::move(p.DIS_CODE);
        part.TAX_CODE = std::move(p.TAX_CODE);
        part.MARKUP_CODE = std::move(p.MARKUP);
        part.SUPER = std::move(p.SUPER), part.STATUS = std::move(p.STATUS);
        part.MOVEMENT = std::move(p.MOVEMENT);
        part.MIN_ORDER = p.MIN_ORDER;
        part.CLASS_CODE = std::move(p.CLASS), part.SPARE = std::move(p.SPARE);
        part.BARCODE = std::move(p.BARCODE), part.BIN = std::move(p.BIN);
        part.NOTES = std::move(p.NOTES);
        return status;
    }
    std::string taxCodeOf(const core::CatRecord& part) const override {
        // Partbook has a tax table of its own, so the part's TAX_CODE is looked up there.
        return firstTwo(part.TAX_CODE);
    }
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
    // True, so prepareWorkFile also drops the target's discount and tax tables and the catalogue's
    // codes rebuild them.
    bool replacesCodeTables() const override { return true; }

private:
    std::unique_ptr<store::RecordTable<PbkcRecord>> m_parts;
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

// The target keeps the catalogue's file name inside the data folder: "in/cat.dat" with folder
// "data" gives "data/cat.dat".
std::string catalogueTarget(const std::string& catalogueFile, const std::string& dataFolder) {
    return (fs::path(dataFolder) / fs::path(catalogueFile).filename()).string();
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

CatalogueBuild::~CatalogueBuild() {
    // Only a work file still open is removed: the build ended before putInPlace, or was cancelled
    // or failed. Errors from remove are ignored.
    if (!m_work) return;
    m_work.reset();
    std::error_code error;
    fs::remove(m_workPath, error);
}

std::string CatalogueBuild::openCatalogue() {
    if (core::isSystemFile(m_target))
        return fs::path(m_target).filename().string() +
               " is a file of the program's own and cannot become a price file";
    std::error_code error;
    // equivalent detects one file reached by two paths. It runs only when the target exists, and
    // passing the error code means a failure returns false rather than throwing.
    if (fs::exists(m_target, error) && fs::equivalent(m_catalogue, m_target, error))
        return openMessage(m_catalogue, store::makeStatus(store::kFileAlreadyOpen)) +
               "\nThe catalogue is the price file it would become: copy it elsewhere first";
    // The catalogue is opened only after both refusals above have been passed.
    const store::Status status = m_reader->open(m_catalogue);
    return status ? std::string() : openMessage(m_catalogue, status);
}

bool CatalogueBuild::targetExists() const {
    std::error_code error;
    return fs::exists(m_target, error);
}

std::string CatalogueBuild::claimTarget() {
    // With no target there is nothing to claim, and the work file is later created new.
    if (!targetExists()) return {};
    const store::Status held =
        store::DataFile::open(m_target, store::OpenMode::Exclusive, m_targetHold);
    // A file that is no price file has no tables to keep: it is replaced whole.
    if (held && !m_targetHold->hasTable(core::catLayout().spec().name)) m_targetHold.reset();
    // An invalid data file is not an error either: with no hold, it is replaced whole. Any other
    // failure to open it exclusively yields the message.
    if (held || held.code == store::kInvalidDataFile) return {};
    return "Exclusive Access to " + fs::path(m_target).filename().string() + " is Required \r" +
           "Please Ensure That All other Users Exist Pricedex";
}

store::Status CatalogueBuild::prepareWorkFile() {
    std::error_code error;
    // A leftover work file is removed first, since copy_file with default options fails when the
    // destination exists.
    fs::remove(m_workPath, error);
    // Without a hold on the target there are no tables of it to keep.
    if (!m_targetHold) return store::DataFile::create(m_workPath, m_work);
    // Copying keeps every table of the target that is not dropped below.
    fs::copy_file(m_target, m_workPath, error);
    if (error) return store::makeStatus(store::kFileSystemError, m_workPath + ": " + error.message());
    store::Status status = store::DataFile::open(m_workPath, store::OpenMode::Shared, m_work);
    // The parts, IMP_LOG and "_journal_CAT_FILE" tables are always rebuilt. Dropping stops at the
    // first failure, and dropTable's status is the result.
    std::vector<std::string> replaced{core::catLayout().spec().name, "IMP_LOG", "_journal_CAT_FILE"};
    if (m_reader->replacesCodeTables()) {
        replaced.push_back(core::disLayout().spec().name);
        replaced.push_back(core::taxLayout().spec().name);
    }
    for (const auto& table : replaced)
        if (status) status = m_work->dropTable(table);
    return status;
}

CatalogueOutcome CatalogueBuild::run(const CatalogueProgress& progress) {
    CatalogueOutcome outcome;
    store::Status status = prepareWorkFile();
    // Creates each price file table the work file lacks: all of them for a new file, the dropped
    // ones for a copy.
    for (const store::TableSpec* spec : core::priceFileSpecs())
        if (status && !m_work->hasTable(spec->name)) status = m_work->createTable(*spec);
    if (status) status = copyParts(progress, outcome);
    // A cancel skips the codes and the rename, so the target stays untouched and the destructor
    // removes the work file.
    if (status && outcome.end != CatalogueOutcome::End::Cancelled) {
        status = addCodes(outcome);
        if (status) status = putInPlace();
        if (status) outcome.end = CatalogueOutcome::End::Completed;
    }
    if (!status) {
        outcome.end = CatalogueOutcome::End::Failed;
        // A status without text of its own falls back to the store's text for its code.
        outcome.message = status.text.empty() ? store::errorText(status.code) : status.text;
    }
    return outcome;
}

store::Status CatalogueBuild::copyParts(const CatalogueProgress& reportTo,
                                        CatalogueOutcome& outcome) {
    // With no callback every report continues; a callback returning false asks for a cancel.
    const auto progress = [&reportTo](const CatalogueStep& step) {
        return !reportTo || reportTo(step);
    };
    const CatalogueTexts& texts = catalogueTexts(m_kind);
    // At least 1, so the percent never divides by zero. 2500 read of 10000 gives 25, capped at 100
    // if more rows come than were counted.
    const std::int64_t rows = std::max<std::int64_t>(1, m_reader->rows());
    store::RecordTable<core::CatRecord> cat(m_work, core::catLayout());
    // Keys are dropped for the bulk append, and buildKeys restores them once every part is in.
    store::Status status = cat.table().dropKeys();
    if (status) status = m_work->begin();
    while (status) {
        const store::Status read = m_reader->next(cat.record);
        // The catalogue's end stops the loop without error; any other failed read fails the build.
        if (read.code == store::kNoMoreRecords) break;
        if (!read) {
            status = read;
            break;
        }
        ++outcome.read;
        status = appendPart(cat, outcome);
        if (status && outcome.read % kRowsPerReport == 0) {
            const int percent = static_cast<int>(std::min<std::int64_t>(100, outcome.read * 100 / rows));
            // Partbook reports show the code just appended, while Quilex reports show the heading.
            const std::string text = m_kind == CatalogueKind::Partbook
                                         ? "Processing " + cat.record.CODE
                                         : std::string(texts.heading);
            if (!progress({outcome.read, percent, text})) {
                // The rollback undoes only the rows since the last commit. The work file is
                // removed by the destructor anyway.
                m_work->rollback();
                outcome.end = CatalogueOutcome::End::Cancelled;
                return {};
            }
        }
        // Every 50000 rows read, the transaction is committed and a new one begun, which bounds
        // its size.
        if (status && outcome.read % kRowsPerCommit == 0) {
            status = m_work->commit();
            if (status) status = m_work->begin();
        }
    }
    if (!status) {
        m_work->rollback();
        return status;
    }
    status = m_work->commit();
    // The answer to the completed report is ignored; only the answer to the building report can
    // cancel.
    progress({outcome.read, 100, texts.completed});
    if (!progress({outcome.read, 100, texts.building})) {
        outcome.end = CatalogueOutcome::End::Cancelled;
        return status;
    }
    // Keys are built only when the final commit succeeded.
    return status ? cat.table().buildKeys() : status;
}

// Appends the part read (a blank or repeated code is skipped: the parts are keyed
// by code) and remembers its codes.
store::Status CatalogueBuild::appendPart(store::RecordTable<core::CatRecord>& cat,
                                         CatalogueOutcome& outcome) {
    // A part with a blank code counts as skipped and adds no codes.
    if (cat.record.CODE.empty()) {
        ++outcome.skipped;
        return {};
    }
    const store::Status status = cat.append();
    // A duplicate code counts as skipped rather than failing the build.
    if (status.code == store::kDuplicateKey) {
        ++outcome.skipped;
        return {};
    }
    if (!status) return status;
    ++outcome.added;
    // Codes are remembered only for parts actually added, each set holding every code once.
    if (const std::string code = firstTwo(cat.record.DISC_CODE); !code.empty())
        m_discountCodes.insert(code);
    if (const std::string code = m_reader->taxCodeOf(cat.record); !code.empty())
        m_taxCodes.insert(code);
    return status;
}

// In one transaction, adds a discount row for each remembered discount code and a tax row for each
// tax code that the work file lacks, taking the rates from the catalogue. Codes already present
// are left alone. After the first failure the remaining codes are passed over, and everything is
// rolled back.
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
        // The failure text gets a prefix naming the tax codes.
        if (!status) status.text = "Error Adding Tax Codes " + status.text;
        if (status) ++outcome.taxCodes;
    }
    // The star markup is added only when the catalogue has one and the work file has no "*" row.
    if (const auto markup = m_reader->starMarkup(); status && markup && !findByCode(mku, "*")) {
        mku.clear();
        mku.record.CODE = "*";
        mku.record.RATE = *markup;
        status = mku.add();
        // Records whether the add succeeded; a failure also rolls the transaction back below.
        outcome.markupAdded = status.ok();
    }
    if (!status) {
        m_work->rollback();
        return status;
    }
    return m_work->commit();
}

store::Status CatalogueBuild::putInPlace() {
    // The work file is closed before the rename, which also stops the destructor from removing it.
    m_work.reset();
    std::error_code error;
    fs::rename(m_workPath, m_target, error);
    // The exclusive hold on the old target lasts until the rename has been tried.
    m_targetHold.reset();
    if (!error) return {};
    // After a failed rename the work file is removed, and the error names the target.
    fs::remove(m_workPath, error);
    return store::makeStatus(store::kFileSystemError, m_target + ": " + error.message());
}

} // namespace import
