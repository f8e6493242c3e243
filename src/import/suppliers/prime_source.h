#pragma once

#include "import/deliveries/delivery_source.h"
#include "import/engine/import_run.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace import {

// The connection to a Prime price file, made without a registered data source: the
// ODBC connection string names the driver and the database file (Access files
// through the MDB driver, SQLite databases through the SQLite driver).
std::string primeConnectionString(const std::string& databaseFile);
// What the connection is called where the user sees it.
inline constexpr const char* kPrimeDescription = "Prime Price File";

// The Prime row as PrimeSource gives it: code, description, list, cost (each price
// written as text, a whole number meaning cents), supersession and status; discount,
// tax and class codes, minimum order and spare blank.
const DeliveryLayout& primeLayout();

// The parts of the table "Stock" of a Prime database, read in table order through
// ODBC. The whole table is selected and the columns picked by name, because some
// drivers ignore parts of a WHERE clause.
class PrimeSource : public RecordSource {
public:
    PrimeSource(std::string databaseFile, bool removeSpaces);
    ~PrimeSource() override;

    // Connects and starts reading "Stock": "" when it can, else the driver's message.
    std::string open();
    bool next(std::vector<std::string>& fields) override;
    double fraction() const override;
    std::string description() const override { return m_databaseFile; }
    // Why the rows stopped before the end ("" when they did not).
    const std::string& error() const { return m_error; }
    bool removesSpaces() const { return m_removeSpaces; }

private:
    struct Odbc;
    bool fetch(std::vector<std::string>& fields);

    std::string m_databaseFile;
    bool m_removeSpaces;
    std::unique_ptr<Odbc> m_odbc;
    long long m_rows = 0;
    std::atomic<long long> m_read{0};
    std::string m_error;
};

// Imports the rows of the Prime database into the price file at `priceFile`, as
// deliveries are imported: nothing, and the driver's message in `error`, when the
// database cannot be read; a read error part way ends the import there.
DeliveryOutcome importPrime(const std::string& priceFile, PrimeSource& source,
                            const ProgressCallback& progress);

// A price stored as a number, written as text the way the supplier's program wrote it
// ("1250", "12.5"): the shortest text that reads back as the same number, never in
// exponent form. Blank for no value or one no price can be.
std::string priceNumberText(double value);

} // namespace import
