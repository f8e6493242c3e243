/*
 * Provides the step 1 pages for delimited text files and for Excel workbooks. Each page holds a
 * file name with a browse button. It turns its check boxes into import options and stored options,
 * reads single records for the wizard's "&First" and "&Next", and opens the record source the
 * import reads. The CSV page can also guess the separator and the header from the start of the
 * file. The Excel page keeps the loaded workbook between record reads.
 */
#include "import/ui/spreadsheet_pages.h"

#include "forms/ui/file_dialogs.h"
#include "import/delimited/csv_detect.h"
#include "import/delimited/csv_source.h"
#include "import/ui/file_viewer.h"
#include "import/ui/source_problem.h"
#include "import/workbooks/excel_source.h"
#include "import/workbooks/workbook.h"
#include "runtime/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

namespace importui {
namespace {

struct Separator {
    const char* name;
    char character;
};
// The combo box gets its items in this order, so a combo index is also an index into this array;
// detect and format rely on that.
constexpr Separator kSeparators[] = {
    {"COMMA", ','}, {"TAB", '\t'}, {"SEMICOLON", ';'}, {"PIPE", '|'}};

// The file name with "..." beside it, which opens "Choose a File" with `filters`.
QLineEdit* fileRow(QFormLayout* form, const QString& label, const QString& filters,
                   const QString& tip, QWidget* page) {
    auto* name = new QLineEdit;
    name->setObjectName("sourceFile");
    auto* browse = new QPushButton("...");
    browse->setObjectName("browse");
    browse->setToolTip(tip);
    browse->setAutoDefault(false);
    // The page is the connection's context, so the lambda is disconnected when the page is
    // destroyed.
    QObject::connect(browse, &QPushButton::clicked, page, [name, filters, page] {
        const QString chosen = coreui::chooseFileToOpen(
            page, {"Spreadsheet", "Choose a File", name->text(), {}}, filters);
        // A cancelled dialog returns an empty name, which leaves the current name in place.
        if (!chosen.isEmpty()) name->setText(chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(name);
    row->addWidget(browse);
    form->addRow(label, row);
    return name;
}

void cannotOpen(const QString& file, const std::string& why) {
    // The message gives the file, then the reason on its own line.
    runtime::showMessage({"Error opening file!",
                          "Error opening: " + file.toStdString() + "\nError: " + why, runtime::Ok});
}

} // namespace

CsvSourcePage::CsvSourcePage(QWidget* parent) : SourcePage(parent) {
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel("Select the file you want to import from. Press View File to see "
                            "if \"\" are used."));
    m_file = fileRow(form, "File:",
                     "Comma Separated *.CSV (*.CSV *.csv);;Comma Separated *.BAS (*.BAS *.bas);;"
                     "Comma Separated *.ASC (*.ASC *.asc);;Comma Separated *.TXT (*.TXT *.txt);;"
                     "Comma Separated *.DOC (*.DOC *.doc);;All Files (*)",
                     "Choose a file to import from", this);
    auto* view = new QPushButton("&View File");
    view->setObjectName("viewFile");
    view->setAutoDefault(false);
    connect(view, &QPushButton::clicked, this, [this] {
        // An empty name does nothing. The viewer treats LF as the end of a record.
        if (!m_file->text().isEmpty())
            FileViewer(m_file->text(), import::EndOfRecord::Lf, this).exec();
    });
    auto* detectButton = new QPushButton("&Detect");
    detectButton->setObjectName("detect");
    detectButton->setAutoDefault(false);
    detectButton->setToolTip("Read the start of the file and set the separator, the quoting "
                             "and the column names from it");
    connect(detectButton, &QPushButton::clicked, this, &CsvSourcePage::detect);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(view);
    buttons->addWidget(detectButton);
    buttons->addStretch();
    form->addRow(buttons);
    m_quoted = new QCheckBox("Fields Surrounded by Double Quotation Marks (eg; \"ABC Ltd\",)");
    m_quoted->setObjectName("quoted");
    m_skipFirst = new QCheckBox("Skip first record,  If It Contains Column Names");
    m_skipFirst->setObjectName("skipFirst");
    m_skipFirst->setToolTip(
        "If the first record just describes the fields then click here to avoid importing it");
    m_separator = new QComboBox;
    m_separator->setObjectName("separator");
    for (const auto& separator : kSeparators)
        m_separator->addItem(separator.name);
    m_detected = new QLabel;
    m_detected->setObjectName("detected");
    form->addRow(m_quoted);
    form->addRow(m_skipFirst);
    form->addRow("Field Separator", m_separator);
    form->addRow(m_detected);
}

QWidget* CsvSourcePage::fileControl() const {
    return m_file;
}

QString CsvSourcePage::file() const {
    return m_file->text();
}

void CsvSourcePage::detect() {
    // With no file named, the page beeps and moves the focus to the name instead of reading.
    if (m_file->text().isEmpty()) {
        QApplication::beep();
        m_file->setFocus();
        return;
    }
    const import::CsvGuess guess = import::detectCsvFormat(m_file->text().toStdString());
    // Picks the combo item whose character matches the guess. When the guess is none of the four,
    // the separator is left unchanged.
    for (int i = 0; i < m_separator->count(); ++i)
        if (kSeparators[i].character == guess.format.separator) m_separator->setCurrentIndex(i);
    // Quoting is left as it is: a field in quotes may come after the part read.
    m_skipFirst->setChecked(guess.header);
    // Names the separator as the combo box now shows it, together with the encoding, the header
    // and the quotes found.
    m_detected->setText(
        QString("Detected: %1 separated, %2, %3, %4")
            .arg(m_separator->currentText(), QString::fromStdString(guess.encoding),
                 guess.header ? "column names in the first record" : "no column names",
                 guess.quotesSeen ? "fields in quotes"
                                  : "no field in quotes at the start (quotes still read)"));
}

auto CsvSourcePage::format(bool oem) const -> import::CsvFormat {
    // max(0, ...) turns a current index of -1 into 0, so COMMA is used when nothing is selected.
    // oem is false for previewed records and comes from options.oemToAnsi for the import.
    return {kSeparators[std::max(0, m_separator->currentIndex())].character, m_quoted->isChecked(),
            oem};
}

bool CsvSourcePage::readRecord(int index, std::vector<import::SourceField>& fields) {
    // Trying to open a reader first tells an unreadable file, reported as an opening error, apart
    // from a readable file that is no text list, which isTextList reports as a FILE ERROR.
    if (!import::CsvReader(m_file->text().toStdString(), format(false)).isOpen()) {
        cannotOpen(m_file->text(), "the file cannot be read");
        return false;
    }
    if (!isTextList(m_file->text().toStdString())) return false;
    // index counts records from 0. On the CSV page, skipping the first record is left to the
    // import options rather than to this read.
    return import::csvSourceFields(m_file->text().toStdString(), format(false),
                                   static_cast<std::size_t>(index), fields);
}

std::unique_ptr<import::RecordSource> CsvSourcePage::open(const import::ImportOptions& options,
                                                          const import::ImportMap&) {
    return std::make_unique<import::CsvSource>(m_file->text().toStdString(),
                                               format(options.oemToAnsi));
}

void CsvSourcePage::apply(import::ImportOptions& options) const {
    // For delimited files, skipping the header is an import option. The Excel page gives the flag
    // to its source instead.
    options.skipFirst = m_skipFirst->isChecked();
    options.emptyLeaves.set();
}

void CsvSourcePage::store(import::ImpexOptions& stored) const {
    stored.quotedFields = m_quoted->isChecked();
    stored.skipFirst = m_skipFirst->isChecked();
}

void CsvSourcePage::restore(const import::ImpexOptions& stored) {
    m_quoted->setChecked(stored.quotedFields);
    m_skipFirst->setChecked(stored.skipFirst);
}

ExcelSourcePage::ExcelSourcePage(QWidget* parent) : SourcePage(parent) {
    auto* form = new QFormLayout(this);
    m_file =
        fileRow(form, "Excel file to import:", "Excel (*.XLS *.xls *.XLSX *.xlsx);;All Files (*)",
                "Choose a file to import from", this);
    m_skipFirst = new QCheckBox("Skip first record");
    m_skipFirst->setObjectName("skipFirst");
    m_skipFirst->setToolTip("skip first import file record");
    form->addRow(m_skipFirst);
}

ExcelSourcePage::~ExcelSourcePage() = default;

QWidget* ExcelSourcePage::fileControl() const {
    return m_file;
}

QString ExcelSourcePage::file() const {
    return m_file->text();
}

// The workbook stays loaded while its name is unchanged, so that "&Next" does not read
// the whole file again.
bool ExcelSourcePage::readRecord(int index, std::vector<import::SourceField>& fields) {
    // Loads only when there is no workbook or the name has changed since the last load. "&First"
    // loads the file, "&Next" with the same name reuses it, and editing the name loads again.
    if (!m_workbook || m_loaded != m_file->text()) {
        // A range of 0 to 0 gives a busy indicator, and the empty cancel text gives no cancel
        // button. processEvents lets the window paint before the load blocks.
        QProgressDialog busy("Please Wait.....", QString(), 0, 0, this);
        busy.setWindowTitle("Data Analysis in progress ...");
        busy.setLabelText("Data Analysis in Progress ....\nPlease Wait.....");
        busy.show();
        QApplication::processEvents();
        std::string error;
        m_workbook = import::openWorkbook(m_file->text().toStdString(), error);
        busy.close();
        if (!m_workbook) {
            runtime::showMessage({"Error while loading Excel file!",
                                  "Error: " + m_file->text().toStdString() + "\nError: " + error,
                                  runtime::Ok});
            m_file->setFocus();
            return false;
        }
        // Set only after a successful load, so a failed load is tried again on the next read.
        m_loaded = m_file->text();
    }
    // Skipping the first record is handled by excelSourceFields. An empty result means there is no
    // such record; false is returned without a message.
    auto found = import::excelSourceFields(*m_workbook, m_skipFirst->isChecked(), index);
    if (found.empty()) return false;
    fields = std::move(found);
    return true;
}

std::unique_ptr<import::RecordSource> ExcelSourcePage::open(const import::ImportOptions&,
                                                            const import::ImportMap& map) {
    std::string error;
    // The import opens its own workbook, apart from the one kept for previews. On failure it
    // returns null without a message.
    auto workbook = import::openWorkbook(m_file->text().toStdString(), error);
    if (!workbook) return nullptr;
    // The source gets the map's mapped sources and the skip flag along with the workbook and its
    // name.
    return std::make_unique<import::ExcelSource>(std::move(workbook), m_file->text().toStdString(),
                                                 map.mappedSources(), m_skipFirst->isChecked());
}

// "Skip first record" is the source's: it starts at row 1, which need not be the first
// row read.
void ExcelSourcePage::apply(import::ImportOptions& options) const {
    options.emptyLeaves.set();
}

void ExcelSourcePage::store(import::ImpexOptions& stored) const {
    stored.skipFirst = m_skipFirst->isChecked();
}

void ExcelSourcePage::restore(const import::ImpexOptions& stored) {
    m_skipFirst->setChecked(stored.skipFirst);
}

} // namespace importui
