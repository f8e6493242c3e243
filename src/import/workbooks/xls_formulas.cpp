/*
 * Scans the record stream of an .xls compound file for formula results and boolean cells, and
 * returns them by sheet, row and column. Sheet numbers come from matching the sheet start offsets,
 * gathered from records read earlier in the stream, against the offsets of later records, so
 * records must be read in file order. A formula whose text result sits in a separate following
 * record stays pending until that record arrives.
 */
#include "import/workbooks/xls_formulas.h"

#include "import/workbooks/workbook.h"

#include <cstring>

namespace import {
namespace {

// A BIFF8 string of a STRING record: character count, flags, then the characters.
std::string stringRecord(const Bytes& b, std::size_t at, std::size_t end) {
    const std::size_t count = readU16(b, at);
    // Bit 0 of the flags byte selects two bytes per character; the characters start after that
    // byte and stop at the record end, even if the count is larger.
    const bool wide = at + 2 < end && (b[at + 2] & 1);
    std::string text;
    for (std::size_t i = 0, p = at + 3; i < count && p < end; ++i, p += wide ? 2 : 1) {
        const unsigned code = wide ? readU16(b, p) : b[p];
        // Each code unit is written as UTF-8 of one to three bytes.
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | code >> 6);
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | code >> 12);
            text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text;
}

} // namespace

FormulaCells readXlsFormulas(const CompoundFile& file) {
    Bytes book = file.stream("Workbook");
    // The second stream name is tried when the first gives nothing; an empty stream gives an empty
    // map.
    if (book.empty()) book = file.stream("Book");
    FormulaCells cells;
    std::vector<std::uint32_t> sheetStarts; // from BOUNDSHEET, in sheet order
    int sheet = -1;
    std::tuple<int, int, int> pendingString{-1, -1, -1};
    for (std::size_t at = 0; at + 4 <= book.size();) {
        const std::uint16_t type = readU16(book, at), length = readU16(book, at + 2);
        const std::size_t data = at + 4, end = std::min(book.size(), data + length);
        if (type == 0x0085) sheetStarts.push_back(readU32(book, data));
        // A record whose own offset is one of the gathered sheet starts makes that sheet current;
        // records before any match are ignored.
        if (type == 0x0809 && readU16(book, data + 2) == 0x0010)
            for (std::size_t i = 0; i < sheetStarts.size(); ++i)
                if (sheetStarts[i] == at) sheet = static_cast<int>(i);
        if (type == 0x0006 && sheet >= 0 && end >= data + 14) {
            const std::tuple<int, int, int> cell{sheet, readU16(book, data),
                                                 readU16(book, data + 2)};
            FormulaValue value;
            // When these two bytes are not 0xFFFF, the eight bytes at offset 6 hold the result as
            // a double.
            if (readU16(book, data + 12) != 0xFFFF) {
                double number;
                std::memcpy(&number, book.data() + data + 6, 8);
                value.text = cellNumberText(number);
            } else if (book[data + 6] == 0) {
                pendingString = cell; // the text follows in a STRING record
            } else if (book[data + 6] == 1) {
                value.text = book[data + 8] ? "TRUE" : "FALSE";
            } else {
                value.stored = book[data + 6] == 3; // an empty text is a stored value
            }
            // A pending text entry is stored now with empty text and filled in when its string
            // record follows.
            cells[cell] = value;
        }
        // A boolean cell, which FreeXL reads as the number 0 or 1.
        if (type == 0x0205 && sheet >= 0 && end >= data + 8 && book[data + 7] == 0)
            cells[{sheet, readU16(book, data), readU16(book, data + 2)}] = {
                book[data + 6] ? "TRUE" : "FALSE", true};
        if (type == 0x0207 && std::get<0>(pendingString) >= 0) {
            cells[pendingString].text = stringRecord(book, data, end);
            pendingString = {-1, -1, -1};
        }
        // The next record starts at the declared length, not at the clipped end; the loop stops
        // once fewer than four bytes remain.
        at = data + length;
    }
    return cells;
}

} // namespace import
