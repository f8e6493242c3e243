/*
 * Reads .xlsx workbooks by streaming XML parts straight out of the zip with libarchive and
 * QXmlStreamReader, feeding the reader one piece at a time instead of unpacking a part whole.
 * openXlsxWorkbook finds the sheet parts in the workbook's order. XlsxWorkbook then reads the
 * shared-string table and the date styles once, and each openSheet opens a fresh stream on one
 * sheet part, which nextRow advances row by row. Every XmlPart opens the zip anew and scans its
 * entries from the start, so parts can be read in any order, but each opening costs a pass over
 * the headers.
 */
#include "import/workbooks/workbook_formats.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <archive.h>
#include <archive_entry.h>
#include <cstdlib>
#include <map>

namespace import {
namespace {

// A workbook part larger than this is no spreadsheet a price list comes in.
constexpr la_int64_t kLargestPart = la_int64_t{1} << 30;
// Pieces of 64 KiB are fed to the XML reader at a time.
constexpr std::size_t kChunk = 1 << 16;

// Reads one entry of the zip at a time, from the start of the archive.
class ZipEntry {
public:
    ZipEntry(const std::string& zip, const std::string& name) : m_archive(archive_read_new()) {
        archive_read_support_format_zip(m_archive);
        // If the zip cannot be opened, m_found stays false and read() returns nothing.
        if (archive_read_open_filename(m_archive, zip.c_str(), 1 << 16) != ARCHIVE_OK) return;
        archive_entry* entry = nullptr;
        while (archive_read_next_header(m_archive, &entry) == ARCHIVE_OK)
            if (name == archive_entry_pathname(entry)) {
                // An entry with the right name but a size over 1 GiB is treated as not found.
                m_found = archive_entry_size(entry) <= kLargestPart;
                return;
            }
    }
    ~ZipEntry() { archive_read_free(m_archive); }
    ZipEntry(const ZipEntry&) = delete;
    ZipEntry& operator=(const ZipEntry&) = delete;

    bool found() const { return m_found; }
    // The next piece of the entry; empty at its end or on an error.
    QByteArray read() {
        QByteArray chunk(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
        // A failed read (a negative result) gives an empty chunk, which XmlPart takes as the end
        // of the data.
        const la_ssize_t got = m_found ? archive_read_data(m_archive, chunk.data(), kChunk) : 0;
        chunk.resize(got > 0 ? static_cast<qsizetype>(got) : 0);
        m_total += got > 0 ? got : 0;
        // The running total stops an entry whose data runs past the limit although its header gave
        // a smaller size: from then on every read is empty.
        if (m_total > kLargestPart) chunk.clear();
        return chunk;
    }

private:
    archive* m_archive;
    bool m_found = false;
    la_int64_t m_total = 0;
};

// An XML part streamed from the zip: tokens are read as the data arrives.
class XmlPart {
public:
    XmlPart(const std::string& zip, const std::string& name) : m_entry(zip, name) {}
    bool found() const { return m_entry.found(); }
    QXmlStreamReader::TokenType next() {
        for (;;) {
            const auto token = m_xml.readNext();
            // Only a premature end means the reader needs more bytes; any other state, including a
            // real error, returns the token as it is.
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) return token;
            const QByteArray chunk = m_entry.read();
            // With no more data the stream ends as Invalid, which every loop in this file takes as
            // its stop.
            if (chunk.isEmpty()) return QXmlStreamReader::Invalid;
            m_xml.addData(chunk);
        }
    }
    // An error counts as the end, so loops cannot spin on a broken part.
    bool atEnd() const { return m_xml.atEnd() || m_xml.hasError(); }
    QXmlStreamReader& xml() { return m_xml; }

private:
    ZipEntry m_entry;
    QXmlStreamReader m_xml;
};

bool isStart(XmlPart& part, const char* name) {
    return part.xml().isStartElement() && part.xml().name() == QLatin1String(name);
}
bool isEnd(XmlPart& part, const char* name) {
    return part.xml().isEndElement() && part.xml().name() == QLatin1String(name);
}
std::string attribute(XmlPart& part, const char* name) {
    return part.xml().attributes().value(QLatin1String(name)).toString().toStdString();
}

// The texts of the shared-string table; a rich text's runs joined, phonetic hints left out.
std::vector<std::string> sharedStrings(const std::string& zip) {
    std::vector<std::string> strings;
    XmlPart part(zip, "xl/sharedStrings.xml");
    if (!part.found()) return strings;
    bool phonetic = false, text = false;
    while (!part.atEnd() && part.next() != QXmlStreamReader::Invalid) {
        if (isStart(part, "si")) strings.emplace_back();
        if (isStart(part, "rPh")) phonetic = true;
        if (isEnd(part, "rPh")) phonetic = false;
        // A t inside a phonetic run, or one before the first si, collects nothing.
        if (isStart(part, "t")) text = !phonetic && !strings.empty();
        if (isEnd(part, "t")) text = false;
        // Characters are appended to the last entry, so the rich-text runs of one si join into a
        // single string whose index matches the number a type-s cell holds.
        if (text && part.xml().isCharacters())
            strings.back() += part.xml().text().toString().toStdString();
    }
    return strings;
}

// A number format shows a date when it names days or years outside quotes and brackets.
bool dateFormatCode(const std::string& code) {
    bool quoted = false, bracket = false;
    for (const char c : code) {
        // Quotes toggle, so letters in a quoted literal do not count, and a bracket section is
        // skipped until its closing bracket: "[Red]0.00" is not a date despite its d, while
        // "dd/mm/yyyy" is.
        if (c == '"') quoted = !quoted;
        if (c == '[') bracket = true;
        if (c == ']') bracket = false;
        if (!quoted && !bracket && (c == 'd' || c == 'D' || c == 'y' || c == 'Y')) return true;
    }
    return false;
}

// Ids in these ranges count as date formats without any formatCode in the file.
bool builtInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Which cell styles (by index) show dates.
std::vector<bool> dateStyles(const std::string& zip) {
    std::vector<bool> dates;
    std::map<int, bool> customDate;
    XmlPart part(zip, "xl/styles.xml");
    bool cellFormats = false;
    while (part.found() && !part.atEnd() && part.next() != QXmlStreamReader::Invalid) {
        // Custom formats are looked up by id when an xf is read, so only numFmt elements met
        // before that xf take effect; an id without one falls back to the built-in ranges.
        if (isStart(part, "numFmt"))
            customDate[std::atoi(attribute(part, "numFmtId").c_str())] =
                dateFormatCode(attribute(part, "formatCode"));
        if (isStart(part, "cellXfs")) cellFormats = true;
        if (isEnd(part, "cellXfs")) cellFormats = false;
        // Only xf elements inside cellXfs are counted, so a position in dates is the style index
        // that a cell's s attribute names.
        if (cellFormats && isStart(part, "xf")) {
            const int id = std::atoi(attribute(part, "numFmtId").c_str());
            const auto custom = customDate.find(id);
            dates.push_back(custom != customDate.end() ? custom->second : builtInDateFormat(id));
        }
    }
    return dates;
}

// The sheets' parts in the workbook's order.
std::vector<std::string> sheetParts(const std::string& zip) {
    std::map<std::string, std::string> targets;
    XmlPart rels(zip, "xl/_rels/workbook.xml.rels");
    while (rels.found() && !rels.atEnd() && rels.next() != QXmlStreamReader::Invalid)
        if (isStart(rels, "Relationship")) {
            std::string target = attribute(rels, "Target");
            // A target starting with / is taken from the zip root without the slash; any other
            // target is relative to xl/.
            target = target.rfind('/', 0) == 0 ? target.substr(1) : "xl/" + target;
            targets[attribute(rels, "Id")] = target;
        }
    std::vector<std::string> parts;
    XmlPart workbook(zip, "xl/workbook.xml");
    while (workbook.found() && !workbook.atEnd() && workbook.next() != QXmlStreamReader::Invalid)
        if (isStart(workbook, "sheet")) {
            const auto attributes = workbook.xml().attributes();
            // The attribute is matched by its local name, so the prefix of r:id does not matter;
            // an id with no relationship gives an empty part name, which openSheet then fails to
            // find.
            for (const auto& attribute : attributes)
                if (attribute.name() == QLatin1String("id"))
                    parts.push_back(targets[attribute.value().toString().toStdString()]);
        }
    return parts;
}

// "BC12" -> column 54 (from 0); -1 without letters.
int columnOf(const std::string& reference) {
    int column = 0;
    std::size_t i = 0;
    // Only uppercase letters count, at most three: for BC12, 2*26 + 3 = 55, less one, gives 54; a
    // reference starting with a digit gives -1.
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z' && i < 3; ++i)
        column = column * 26 + (reference[i] - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

class XlsxWorkbook : public Workbook {
public:
    // The shared strings and the date styles are read once here, each with its own pass over the
    // zip.
    XlsxWorkbook(std::string path, std::vector<std::string> sheets)
        : m_path(std::move(path)), m_sheets(std::move(sheets)), m_strings(sharedStrings(m_path)),
          m_dates(dateStyles(m_path)) {}

    int sheetCount() const override { return static_cast<int>(m_sheets.size()); }

    bool openSheet(int sheet) override {
        // The old stream is dropped and the row counter reset even when the sheet number is out of
        // range.
        m_part.reset();
        m_lastRow = -1;
        if (sheet < 0 || sheet >= sheetCount()) return false;
        m_part = std::make_unique<XmlPart>(m_path, m_sheets[static_cast<std::size_t>(sheet)]);
        return m_part->found();
    }

    bool nextRow(int& row, std::vector<WorkbookCell>& cells) override {
        if (!m_part) return false;
        XmlPart& part = *m_part;
        cells.clear();
        while (!part.atEnd() && part.next() != QXmlStreamReader::Invalid) {
            if (isStart(part, "row")) {
                const std::string r = attribute(part, "r");
                // r counts from 1; a row without r follows the previous one, and the first such
                // row of a sheet is 0.
                m_lastRow = r.empty() ? m_lastRow + 1 : std::atoi(r.c_str()) - 1;
                // Column numbering restarts at each row for cells without r.
                m_lastColumn = -1;
            } else if (isStart(part, "c")) {
                // readCell consumes the tokens up to the cell's end element, so this loop resumes
                // after the cell.
                readCell(part, cells);
            } else if (isEnd(part, "row")) {
                // A row with no returned cell is passed over, and the stream goes on to the next
                // row.
                if (cells.empty()) continue;
                row = m_lastRow;
                return true;
            }
        }
        return false;
    }

private:
    void readCell(XmlPart& part, std::vector<WorkbookCell>& cells) {
        const std::string reference = attribute(part, "r"), type = attribute(part, "t"),
                          style = attribute(part, "s");
        const int column = columnOf(reference);
        // A cell without a usable reference follows the previous cell of its row.
        m_lastColumn = column >= 0 ? column : m_lastColumn + 1;
        std::string value, inlineText;
        bool formula = false, inValue = false, inText = false;
        // Reading stops at the cell's end element; a truncated part stops at Invalid with whatever
        // was collected.
        while (!isEnd(part, "c") && part.next() != QXmlStreamReader::Invalid) {
            if (isStart(part, "f")) formula = true;
            if (isStart(part, "v")) inValue = true;
            if (isEnd(part, "v")) inValue = false;
            if (isStart(part, "t")) inText = true;
            if (isEnd(part, "t")) inText = false;
            if (part.xml().isCharacters()) {
                if (inValue) value += part.xml().text().toString().toStdString();
                if (inText) inlineText += part.xml().text().toString().toStdString();
            }
        }
        WorkbookCell cell;
        cell.column = m_lastColumn;
        if (type == "inlineStr")
            cell.text = inlineText;
        else if (value.empty() || (formula && type == "e"))
            cell.formulaWithoutValue = formula;
        else if (type == "s") {
            const auto index = static_cast<std::size_t>(std::strtoul(value.c_str(), nullptr, 10));
            // An index past the table, or a workbook without a shared-string table, leaves the
            // text empty, and the cell is dropped below.
            cell.text = index < m_strings.size() ? m_strings[index] : std::string();
        } else if (type == "b")
            cell.text = value == "1" ? "TRUE" : "FALSE";
        else if (type == "str")
            cell.text = value;
        else if (type != "e") {
            const double number = std::strtod(value.c_str(), nullptr);
            // A missing s attribute reads as style 0.
            const auto styleIndex = static_cast<std::size_t>(std::atoi(style.c_str()));
            // Only a number whose style shows a date becomes dd/mm/yyyy; a type-e cell without a
            // formula falls through every branch and is dropped.
            cell.text = styleIndex < m_dates.size() && m_dates[styleIndex]
                            ? spreadsheetDateText(number)
                            : cellNumberText(number);
        }
        // Empty cells are not returned unless they are formulas without a value, which the caller
        // counts.
        if (!cell.text.empty() || cell.formulaWithoutValue) cells.push_back(std::move(cell));
    }

    std::string m_path;
    std::vector<std::string> m_sheets;
    std::vector<std::string> m_strings;
    std::vector<bool> m_dates;
    std::unique_ptr<XmlPart> m_part;
    int m_lastRow = -1, m_lastColumn = -1;
};

} // namespace

std::unique_ptr<Workbook> openXlsxWorkbook(const std::string& path, std::string& error) {
    std::vector<std::string> sheets = sheetParts(path);
    // A zip without the workbook part or its relationships gives no sheets, and that is how a zip
    // that is not a workbook is reported.
    if (sheets.empty()) {
        error = path + " holds no worksheets (not an Excel workbook, or damaged)";
        return nullptr;
    }
    return std::make_unique<XlsxWorkbook>(path, std::move(sheets));
}

} // namespace import
