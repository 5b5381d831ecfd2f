#pragma once

#include "data/Json.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kawero {

// Bytes that do not hold a row table in any form this app reads.
class RowTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of one worksheet, held compactly: the header texts once, then the cell texts of every
// row, all in one UTF-8 buffer with one end offset per cell. Every row has one cell per header
// cell ("" where the worksheet's row was shorter).
//
// A row reads exactly like the header-keyed map a worksheet row makes: its keys are the distinct
// header texts in the order they first appear, and a header text that appears twice shows the
// value of its last column (a map keeps the first place and the last value).
class RowTable {
public:
    RowTable() = default; // no header and no rows

    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    std::string_view header(int column) const { return text(std::size_t(column)); }
    std::string_view cell(int row, int column) const
    {
        return text(std::size_t(row + 1) * std::size_t(columns_) + std::size_t(column));
    }

    // The column a row's map takes the value of name from (the last with that header text), or -1.
    int column(std::string_view name) const;
    // The keys of a row's map, in order, each with the column its value comes from.
    const std::vector<int> &keyColumns() const { return keyColumns_; }
    // The value under name in row, or none when the header has no such text.
    std::optional<std::string_view> value(int row, std::string_view name) const;

    // The row as its header-keyed map, and every row as a list of such maps.
    Json rowToJson(int row) const;
    Json toJsonList() const;

    // The rows at the given positions, in that order, as a table of their own with the same header.
    RowTable select(const std::vector<int> &rows) const;

    // The stored form: {"header":[...],"rows":[[...],...]} with each row's trailing "" cells left
    // out. Compact JSON, so any JSON reader can open it.
    std::string serialize() const;
    // Reads the stored form, or the older form of a list of header-keyed maps of texts (every map
    // with the same keys). Throws RowTableError for anything else.
    // Reads in place when bytes has room past its end for the JSON reader, else from a copy.
    static RowTable parseStored(const std::string &bytes);
    // A list of header-keyed maps of texts, every map with the same keys (the header is the first
    // map's keys, in order); an empty list gives an empty table. Throws RowTableError otherwise.
    static RowTable fromJsonList(const Json &list);

    // Memory held by the table (texts, offsets and the key index), for benchmarks.
    std::size_t bytesUsed() const;

    bool operator==(const RowTable &other) const;

    // Builds a table row by row without copying any text twice.
    class Builder {
    public:
        // Starts the header; call addCell for each header text, then startRow for each row.
        Builder();
        // Room for this much text and this many cells (header included), when it is known.
        void reserve(std::size_t textBytes, std::size_t cells);
        void addCell(std::string_view text);
        // Ends the header (first call) or the row before, and starts a row. Cells beyond the header
        // are dropped; missing cells read "".
        void startRow();
        // Ends the last row and gives the table; the builder is empty afterwards.
        RowTable finish();
        // Cells added to the current row so far (the header counts as row -1).
        int cellsInRow() const { return inRow_; }

    private:
        void endLine();
        std::string text_;
        std::vector<std::uint32_t> ends_;
        int columns_ = -1; // -1 until the header ends
        int rows_ = 0;
        int inRow_ = 0;
        bool inHeader_ = true;
        bool open_ = true;
    };

private:
    std::string_view text(std::size_t index) const
    {
        const std::uint32_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    void indexKeys();

    std::string text_;
    std::vector<std::uint32_t> ends_; // end offset of each cell, header cells first
    std::vector<int> keyColumns_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace kawero
