/*
 * Exports the price file's catalogue records into the linked catalogue tables for one supplier.
 * The four linked tables are opened first and the supplier's AWSUP row is ensured. Then each CAT
 * record, in K_CODE order, is looked up in ACAT by supplier and stock code and is either updated
 * or added; its GRP group row is added the first time a new item needs it. ExportBatches wraps
 * each record in a part across the ACAT and GRP data files and reports progress and cancellation.
 */
#include "linked/export_batches.h"
#include "linked/linked_table.h"
#include "linked/stock_export.h"
#include "pricefile/price_file.h"
#include "pricing/price_calculator.h"
#include "runtime/day_number.h"

#include <memory>
#include <optional>

namespace linked {
namespace {

// Catalogue group codes are 5 characters, their descriptions 20.
constexpr std::size_t kGroupWidth = 5;
constexpr std::size_t kGroupDescriptionWidth = 20;
// The price percentages a new catalogue supplier starts with.
constexpr int kSupplierPercents = 4;

struct CatalogueFiles {
    std::unique_ptr<LinkedTable> acat, grp, awsup, gcd;
};

store::Status openCatalogueFiles(const LinkedFileSet& files, CatalogueFiles& open,
                                 std::string& problem) {
    // Tables open in this order; on the first failure the problem text is set and the later tables
    // are not opened, while those already open stay in the caller's CatalogueFiles.
    const std::pair<LinkedFile, std::unique_ptr<LinkedTable>*> wanted[] = {
        {LinkedFile::ACAT, &open.acat},
        {LinkedFile::GRP, &open.grp},
        {LinkedFile::AWSUP, &open.awsup},
        {LinkedFile::GCD, &open.gcd}};
    for (const auto& [file, table] : wanted) {
        const store::Status status = LinkedTable::open(file, files.path(file), *table);
        if (!status) {
            problem = openProblem(files.path(file), status);
            return status;
        }
    }
    return {};
}

// The catalogue supplier row, added once.
store::Status ensureCatalogueSupplier(LinkedTable& awsup, const std::string& supplier) {
    awsup.clear();
    awsup.setText("SUPPLIER", supplier);
    const store::Status read = awsup.table().get(awsup.key("SUPPLIER_ID"));
    // Any other result, success included, is returned as it is, so an existing supplier row is
    // left unchanged.
    if (read.code != store::kRecordNotFound) return read;
    // The buffer is cleared and the key set again, so the new row holds only the fields set here.
    awsup.clear();
    awsup.setText("SUPPLIER", supplier);
    awsup.setInteger("USE_LIST", 1);
    for (int i = 1; i <= kSupplierPercents; ++i)
        awsup.setNumber(("PERCENT_" + std::to_string(i)).c_str(), 1.0);
    // Only the low eight bits of the value from runtime::today() are stored.
    awsup.setInteger("AUTO_UPDATE", runtime::today() & 0xFF);
    return awsup.table().add();
}

// The catalogue group row of supplier and stock group, added once with the
// description of the stock group's code.
class CatalogueGroups {
public:
    // The stock group is cut to the 5-character group width, and every new ACAT row gets this one
    // group.
    CatalogueGroups(CatalogueFiles& files, std::string supplier, const std::string& stockGroup)
        : m_files(files), m_supplier(std::move(supplier)),
          m_group(stockGroup.substr(0, kGroupWidth)) {}

    const std::string& group() const { return m_group; }

    store::Status ensure() {
        LinkedTable& grp = *m_files.grp;
        grp.clear();
        grp.setText("SUPPCODE", m_supplier);
        grp.setText("GROUP", m_group);
        const store::Status read = grp.table().get(grp.key("SUPP_ID"));
        // A read error is returned, and an existing group row is left as it is.
        if (read.code != store::kRecordNotFound) return read;
        grp.clear();
        grp.setText("GROUP", m_group);
        grp.setText("SUPPCODE", m_supplier);
        grp.setText("DESCRIPTION", description().substr(0, kGroupDescriptionWidth));
        return grp.table().add();
    }

private:
    std::string description() {
        // The GCD lookup runs at most once per export; a code it lacks gives an empty description,
        // which is cached as well.
        if (m_description) return *m_description;
        LinkedTable& gcd = *m_files.gcd;
        gcd.clear();
        gcd.setText("TYPE", kStockGroupType);
        gcd.setText("GCODE", m_group);
        m_description = gcd.table().get(gcd.key("GCD_KEY")) ? gcd.text("DESC") : std::string();
        return *m_description;
    }

    CatalogueFiles& m_files;
    std::string m_supplier, m_group;
    std::optional<std::string> m_description;
};

} // namespace

ExportOutcome exportKorvoCatalogue(const std::string& priceFile, const LinkedFileSet& files,
                                   const ExportSettings& settings, const ExportProgress& progress) {
    ExportOutcome outcome;
    CatalogueFiles open;
    if (!openCatalogueFiles(files, open, outcome.error)) return outcome;
    const std::string& supplier = settings.preferredSupplier;
    if (const store::Status added = ensureCatalogueSupplier(*open.awsup, supplier); !added) {
        outcome.error = open.awsup->dataFile().path() + ": " + added.text;
        return outcome;
    }
    core::TableContext context;
    core::PriceFile file(context, priceFile);
    core::PriceCalculator calculator(file);
    CatalogueGroups groups(open, supplier, settings.stockGroup);
    auto& cat = file.CAT;
    LinkedTable& acat = *open.acat;
    ExportBatches batches({&acat.dataFile(), &open.grp->dataFile()}, cat.records(), progress,
                          outcome.counts);
    // Quick scan is on only for the CAT scan and is turned off after the loop, whatever ended it.
    cat.table().file().setQuickScan(true);
    cat.setKey(cat.key("K_CODE"));
    store::Status next;
    while ((next = cat.next())) {
        ++outcome.counts.read;
        if (const store::Status begun = batches.beginPart(); !begun) {
            outcome.error = acat.dataFile().path() + ": " + begun.text;
            break;
        }
        acat.clear();
        acat.setText("SUPPLIER", supplier);
        acat.setText("STOCK", cat.record.CODE);
        // A found row stays in the buffer, so the fields below overwrite it and put rewrites it; a
        // new row's buffer is rebuilt from its key fields before add.
        const store::Status read = acat.table().get(acat.key("SUPPLIER_ID"));
        const bool found = read.ok();
        if (!found && read.code != store::kRecordNotFound) {
            outcome.error = acat.dataFile().path() + ": " + read.text;
            break;
        }
        if (!found) {
            acat.clear();
            acat.setText("SUPPLIER", supplier);
            acat.setText("STOCK", cat.record.CODE);
            // A group failure is recorded, but the catalogue row is still written.
            if (const store::Status grouped = groups.ensure(); !grouped)
                outcome.writeErrors.push_back(open.grp->dataFile().path() + ": " + grouped.text);
        }
        const core::PriceGroup prices = calculator.calculate(cat.record);
        acat.setText("DESCRIPTION", cat.record.DESC);
        acat.setText("GROUP", groups.group());
        const bool superseded = !cat.record.SUPER.empty();
        acat.setInteger("SS_YN", superseded ? 1 : 0);
        if (superseded) acat.setText("SS_CODE", cat.record.SUPER);
        acat.setNumber("COST", prices.COST_EX);
        acat.setNumber("LIST", cat.record.LIST);
        // RESELL takes the price at index 1 of SELL_INC.
        acat.setNumber("RESELL", prices.SELL_INC[1]);
        const store::Status written = found ? acat.table().put() : acat.table().add();
        if (!written)
            outcome.writeErrors.push_back(acat.dataFile().path() + " (" + cat.record.CODE +
                                          "): " + written.text);
        else
            ++(found ? batches.pending().updated : batches.pending().added);
        bool stop = false;
        if (const store::Status committed = batches.endPart(cat.record.CODE, stop); !committed) {
            outcome.error = acat.dataFile().path() + ": " + committed.text;
            break;
        }
        // The stop flag set by endPart becomes the outcome's cancellation.
        if ((outcome.cancelled = stop)) break;
    }
    // A break leaves next holding its last successful read, so this reports only a failed scan,
    // not one that ran to its end.
    if (!next && next.code != store::kNoMoreRecords) outcome.error = priceFile + ": " + next.text;
    cat.table().file().setQuickScan(false);
    // The last batch is committed even after an error; its failure is reported only when there was
    // no earlier error.
    if (const store::Status committed = batches.commit(); !committed && outcome.error.empty())
        outcome.error = acat.dataFile().path() + ": " + committed.text;
    return outcome;
}

} // namespace linked
