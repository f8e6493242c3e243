#include "catlink/request_run.h"

#include "catlink/part_source.h"
#include "catlink/pick_list_order.h"
#include "catlink/price_cents.h"
#include "documents/document_tables.h"
#include "documents/document_totals.h"
#include "documents/document_types.h"
#include "pricefile/control_table.h"
#include "pricefile/table_names.h"
#include "runtime/day_number.h"
#include "runtime/file_write.h"
#include "runtime/messages.h"
#include "runtime/picture.h"
#include "runtime/text_encoding.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace catlink {
namespace {

using documents::LineRecord;
using documents::OrhRecord;

constexpr std::size_t kLineLimit = 200;
// A request larger than this is not PartSmart's.
constexpr std::uintmax_t kLargestRequest = 64u << 20;
constexpr std::size_t kPickListWidth = 5;
constexpr std::size_t kPickCheckWidth = 7;
constexpr std::size_t kQuantityWidth = 7;

struct RequestLine {
    char letter = ' ';
    char field = ' '; // upper case
    std::string value;
};

bool startsBlock(const RequestLine& line) {
    return std::isupper(static_cast<unsigned char>(line.letter)) != 0;
}

// The text's lines, ended by CR-LF, LF or CR alone.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The request's lines without version lines; a line longer than a record is cut.
std::optional<std::vector<RequestLine>> readRequest(const std::string& path, std::string& error) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    if (failed || size > kLargestRequest) {
        error = "Cannot read the request " + path + (failed ? ": " + failed.message() : "");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) {
        error = "Cannot read the request " + path;
        return std::nullopt;
    }
    std::vector<RequestLine> lines;
    for (std::string line : splitLines(text)) {
        line = line.substr(0, kLineLimit);
        if (line.size() < 2 || line.rfind("$V", 0) == 0) continue;
        lines.push_back({line[0],
                         static_cast<char>(std::toupper(static_cast<unsigned char>(line[1]))),
                         runtime::rightTrimmed(line.size() > 3 ? line.substr(3) : std::string())});
    }
    return lines;
}

// Why the request is not whole: an inquiry whose part has no closing "*" line, as
// when PartSmart was stopped while writing it. Empty when whole.
std::string cutShort(const std::vector<RequestLine>& lines) {
    std::string open; // the part number of the inquiry not yet closed
    char block = ' ';
    for (const RequestLine& line : lines) {
        if (startsBlock(line)) {
            if (!open.empty()) break;
            block = line.letter;
        }
        if (block != 'D') continue;
        if (line.field == 'I') open = line.value.empty() ? "(blank)" : line.value;
        if (line.field == '*') open.clear();
    }
    return open.empty() ? std::string()
                        : "the inquiry for part " + open + " has no closing \"*\" line";
}

// One pass over a request.
class RequestRun {
public:
    RequestRun(std::ostream& response, std::string taxCert)
        : m_response(response), m_taxCert(std::move(taxCert)), m_source(m_context) {}

    RunOutcome run(const std::vector<RequestLine>& lines) {
        std::size_t at = 0;
        while (at < lines.size() && m_outcome.error.empty()) {
            const std::size_t end = blockEnd(lines, at);
            switch (lines[at].letter) {
            case 'D':
                inquiry(lines, at, end);
                break;
            case 'P':
                pickList(lines, at, end);
                break;
            case 'S':
                pickedItem(lines, at, end);
                break;
            default:
                break; // "T", "H", "$" and lines outside a block: not used
            }
            at = end;
        }
        // A part that could not be read stops the run: no answer, no order, the request kept.
        if (m_outcome.error.empty()) closeOrder();
        return m_outcome;
    }

private:
    static std::size_t blockEnd(const std::vector<RequestLine>& lines, std::size_t start) {
        std::size_t end = start + 1;
        while (end < lines.size() && !startsBlock(lines[end]))
            ++end;
        return end;
    }

    // A response line: its tag and separator always, as PartSmart reads by position.
    void write(const char* tag, const std::string& value) {
        m_response << tag << ' ' << runtime::rightTrimmed(value) << "\r\n";
    }

    void inquiry(const std::vector<RequestLine>& lines, std::size_t start, std::size_t end) {
        std::string number;
        QuotedPart quoted;
        for (std::size_t i = start; i < end; ++i) {
            const RequestLine& line = lines[i];
            if (line.field == 'E') {
                m_source.takeManufacturer(line.value);
            } else if (line.field == 'I') {
                number = line.value;
                quoted = m_source.quote(number, false);
                if (!quoted.unreadable.empty()) return stop(quoted.unreadable);
            } else if (line.field == '*') {
                respond(number, quoted);
            }
        }
    }

    void respond(const std::string& number, const QuotedPart& q) {
        const auto cents = [](double value) { return std::to_string(integerCents(value)); };
        write("SE", runtime::padText(m_source.manufacturer().CODE, 5));
        write("sI", runtime::padText(number, 20));
        write("sD", runtime::padText(q.part.DESC, 35));
        if (q.inLinkedStock) {
            write("sO", runtime::shortestText(q.stock.INSTKQTY));
            write("sB", q.stock.LOCATION);
        }
        write("sP", cents(q.inLinkedStock ? q.stock.PRICE[1] : q.prices.SELL_INC[1]));
        write("sS", cents(q.inLinkedStock ? q.stock.PRICE[0] : q.prices.SELL_INC[0]));
        write("sC", cents(q.inLinkedStock ? q.stock.LASTCOST : q.prices.COST_EX));
        if (q.part.SUPER.find_first_not_of(' ') != std::string::npos) write("sU", q.part.SUPER);
        ++m_outcome.inquiries;
    }

    void pickList(const std::vector<RequestLine>& lines, std::size_t start, std::size_t end) {
        for (std::size_t i = start; i < end; ++i)
            if (lines[i].field == 'I') openOrder(lines[i]);
    }

    static std::string textOf(const RequestLine& line) {
        return std::string{line.letter, line.field, ' '} + line.value + '\n';
    }

    // A new pick list: its order's header primed; it is stored when the pick list ends.
    void openOrder(const RequestLine& line) {
        closeOrder();
        m_pickList = line.value.substr(0, kPickListWidth);
        PickList& order = m_order.emplace();
        order.id = line.value;
        order.text = textOf(line);
        OrhRecord& header = order.header;
        header.DATE = runtime::today();
        header.DOCTYPE = documents::kOrderType;
        header.SUPPID = "0";
        header.COSTRATE = "N";
        const auto control = core::readControlRecord();
        header.DELIVERYMETHOD = control ? control->DEFDELIVERYMETHOD : "AIR";
        header.TAXEXEMPT = m_taxCert;
    }

    // The pick list read so far made an order, whole; a failure keeps the request.
    void closeOrder() {
        if (!m_order) return;
        const PickListOutcome stored = storePickList(m_context, *m_order);
        if (stored.kind == PickListOutcome::Made) {
            ++m_outcome.orders;
            m_outcome.orderLines += static_cast<int>(m_order->lines.size());
        } else if (stored.kind == PickListOutcome::Failed) {
            m_outcome.failures.push_back("Pick list " + m_order->id +
                                         " was not made an order: " + stored.why + ".");
        }
        m_order.reset();
    }

    void pickedItem(const std::vector<RequestLine>& lines, std::size_t start, std::size_t end) {
        if (!m_order) return;
        OrhRecord& header = m_order->header;
        LineRecord line;
        line.TYPE = documents::kPartsLine;
        std::optional<QuotedPart> quoted;
        for (std::size_t i = start; i < end; ++i) {
            const RequestLine& item = lines[i];
            m_order->text += textOf(item);
            if (item.field == 'H' && runtime::rightTrimmed(item.value.substr(0, kPickCheckWidth)) !=
                                         runtime::rightTrimmed(m_pickList))
                break;
            if (item.field == 'M' && m_source.takeManufacturer(item.value))
                header.SUPPID = m_source.manufacturer().SUPPID;
            else if (item.field == 'P')
                quoted = takePart(line, item.value);
            else if (item.field == 'Q')
                line.QTY = runtime::parsePicture(item.value.substr(0, kQuantityWidth), "@n_10.2")
                               .value_or(0);
        }
        // Unit, tax and total once the whole block is read, whatever the order of its lines.
        if (quoted) price(line, *quoted);
        header.DISC += line.DISC;
        m_order->lines.push_back(line);
    }

    void stop(const std::string& why) { m_outcome.error = why; }

    QuotedPart takePart(LineRecord& line, const std::string& number) {
        QuotedPart quoted = m_source.quote(number, true);
        if (!quoted.unreadable.empty()) stop(quoted.unreadable);
        line.CODE = quoted.part.CODE;
        line.DESC = quoted.inLinkedStock ? quoted.stock.DESC : quoted.part.DESC;
        line.DISC = 0;
        line.WEIGHT = 0;
        line.HAZARDOUS = quoted.part.SPARE.substr(0, 1);
        return quoted;
    }

    // A linked part is bought at its last cost (tax included), else at the computed cost.
    static void price(LineRecord& line, const QuotedPart& quoted) {
        double taxPerUnit = quoted.prices.COST_TAX;
        line.UNIT = quoted.prices.COST_EX;
        if (quoted.inLinkedStock) {
            line.UNIT = quoted.stock.LASTCOST;
            taxPerUnit = line.UNIT - line.UNIT / ((100 + quoted.taxRate) / 100);
        }
        line.TAX = documents::cents(taxPerUnit * line.QTY);
        line.TOTAL = documents::cents(line.UNIT * line.QTY);
    }

    core::TableContext m_context;
    std::ostream& m_response;
    std::string m_taxCert;
    PartSource m_source;
    std::optional<PickList> m_order; // the pick list being read
    std::string m_pickList;          // its identifier as the "H" lines check it
    RunOutcome m_outcome;
};

} // namespace

// What an answer appended to the response file starts with: "$V 4" when the file is empty,
// and a line end when its last line has none, so that the new lines stand on their own.
std::string responseStart(const std::string& path) {
    std::error_code ignored;
    const auto size = std::filesystem::exists(path, ignored)
                          ? std::filesystem::file_size(path, ignored)
                          : std::uintmax_t{0};
    char last = '\n';
    if (size > 0) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(-1, std::ios::end);
        in.get(last);
    }
    std::string start = last != '\n' && last != '\r' ? "\r\n" : "";
    if (size < 3) start += "$V 4\r\n";
    return start;
}

RunOutcome runRequest(const std::string& requestFile, const std::string& responseFile,
                      const std::string& taxCert) {
    RunOutcome outcome;
    const auto lines = readRequest(requestFile, outcome.error);
    if (!lines) return outcome;
    if (const std::string why = cutShort(*lines); !why.empty()) {
        outcome.error = "The request " + requestFile + " is cut short: " + why +
                        ". Nothing was answered and the request is kept.";
        return outcome;
    }
    // The answer goes to the response file whole, in one append, or not at all.
    std::ostringstream response;
    response << responseStart(responseFile);
    outcome = RequestRun(response, taxCert).run(*lines);
    if (!outcome.error.empty()) {
        outcome.error += ". Nothing was answered and the request " + requestFile + " is kept.";
        return outcome;
    }
    if (const std::string error =
            runtime::appendWhole(responseFile, response.str(), "response write");
        !error.empty()) {
        outcome.error =
            "Cannot write the response " + error + ". The request " + requestFile + " is kept.";
        return outcome;
    }
    if (!outcome.failures.empty()) {
        for (const std::string& failure : outcome.failures)
            outcome.error += failure + " ";
        outcome.error += "The request " + requestFile + " is kept.";
        return outcome;
    }
    std::error_code ignored;
    std::filesystem::remove(requestFile, ignored);
    return outcome;
}

} // namespace catlink
