#pragma once

#include "import/fixed_width/flat_reader.h"
#include "import/engine/import_run.h"
#include "import/deliveries/opea_notes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace import {

// A field of a supplier's fixed-position part record: where it stands (1-based) and
// the parts field it goes to. A field of length 0 sets its destination blank.
struct DeliveryField {
    int start, length, destination;
};

// How one supplier's delivery is laid out: the fields of a record (the code first;
// `codeFields` are made as part codes are), the extension of its data files, and
// whether each data file has OPEA notes beside it.
struct DeliveryLayout {
    std::vector<DeliveryField> fields;
    std::vector<std::size_t> codeFields;
    std::string dataExtension;
    bool notes = false;
};
const DeliveryLayout& opeaLayout();
// The Electrolux ".TXT" price file: code, description, status, list and cost with
// implied decimals, supersession; discount, tax and class codes, spare and minimum
// order set blank.
const DeliveryLayout& electroluxLayout();

// The part records of a delivery's data files, read one file after the other (for
// OPEA each with the notes of the ".TXT" file of its name). Each record gives the
// source fields of deliveryImportMap(), its codes made as the import stores them and
// its memo when the notes have lines for it.
class DeliverySource : public RecordSource {
public:
    DeliverySource(std::vector<std::string> dataFiles, const DeliveryLayout& layout,
                   bool removeSpaces, std::string description);
    ~DeliverySource() override;

    bool next(std::vector<std::string>& fields) override;
    // Through the files, each by its records read over those it is estimated to hold.
    double fraction() const override;
    std::string description() const override { return m_description; }

    // The name of the file being read, for the status line; may be asked from another
    // thread.
    std::string currentFile() const;
    // The files opened so far.
    int filesRead() const { return m_filesRead; }
    // Why a file could not be read ("" when all could); the records before it count.
    const std::string& error() const { return m_error; }
    // Looks at every file (and its notes) once before the import starts: "Error: " and
    // why for the first that cannot be opened; for one that holds binary data or no
    // record, the words every reader of text refuses it with, and `refused` set; else "".
    std::string checkFiles(bool& refused) const;
    bool removesSpaces() const { return m_removeSpaces; }
    const DeliveryLayout& layout() const { return m_layout; }

private:
    bool openNext();

    std::vector<std::string> m_files;
    const DeliveryLayout& m_layout;
    bool m_removeSpaces;
    std::string m_description;
    std::atomic<int> m_current{-1};
    std::atomic<int> m_filesRead{0};
    std::unique_ptr<FlatReader> m_reader;
    std::unique_ptr<OpeaNotes> m_notes;
    std::string m_line;
    long long m_recordsInFile = 0;
    long long m_estimate = 1;
    std::string m_error;
};

// The map of a delivery's fields onto the parts record (for OPEA: code, description,
// list, sell, discount, tax, supersession, status, minimum order, class, spare and notes).
ImportMap deliveryImportMap(const DeliveryLayout& layout);
// Prices in cents unless they hold a ".", codes as the source makes them, fields the
// delivery does not carry kept (an existing part keeps its sells, bin and the like),
// and the memo left alone when the notes have no line for the part.
ImportOptions deliveryImportOptions(bool removeSpaces);

struct DeliveryOutcome {
    ImportOutcome import;
    int files = 0;        // data files read
    std::string error;    // a data file that could not be read
    bool refused = false; // a data file is no text list: nothing was read
};

// Imports the delivery's data files into the price file at `priceFile`: nothing when
// one of them cannot be opened or is no text list; a file that goes while the import
// runs ends it there.
DeliveryOutcome importDelivery(const std::string& priceFile, DeliverySource& source,
                               const ProgressCallback& progress);

// The records a data file is estimated to hold: its size over the mean length of its
// first 10 records plus the line end. At least 1.
long long estimateRecords(const std::string& path);

// The data files (by the layout's extension, in any case) among those of `folder`
// matching `mask`, in listing order.
std::vector<std::string> deliveryDataFiles(const std::string& folder, const std::string& mask,
                                           const DeliveryLayout& layout);

} // namespace import
