#pragma once

#include "data/Json.h"

#include <cstdint>
#include <memory>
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

// Bytes shared, never changed, between the tables and the store that hold them.
using SharedBytes = std::shared_ptr<const std::string>;

// The rows of one worksheet, held compactly: the header texts once, then the cell texts of every
// row, all in one shared buffer that is also the table's stored form, so the local store and
// every table read from it hold the same bytes. Each row has one cell per header cell ("" where
// the worksheet's row was shorter). A cell is found by walking its row from the row's start.
//
// A table read again while an older one is held may refer to the older table's bytes for the rows
// that did not change (Builder::shareRowsOf): its rows then lie in several buffers, and its stored
// form is its own bytes' header followed by every row's bytes, wherever they lie (storedPieces).
//
// A row reads exactly like the header-keyed map a worksheet row makes: its keys are the distinct
// header texts in the order they first appear, and a header text that appears twice shows the
// value of its last column (a map keeps the first place and the last value).
class RowTable {
public:
    RowTable(); // no header and no rows

    int columnCount() const { return columns_; }
    int rowCount() const { return rows_; }
    bool empty() const { return rows_ == 0; }

    std::string_view header(int column) const { return cellOf(0, column); }
    std::string_view cell(int row, int column) const { return cellOf(row + 1, column); }

    // Every cell of row, in one walk along it (out is resized to the number of columns).
    void cells(int row, std::vector<std::string_view> &out) const;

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

    // The stored form: a tag, the numbers of columns and rows, then every cell of the header and
    // of each row as its length and its UTF-8 text. A compact table holds it whole in its own
    // bytes, shared by bytes(); a table that shares rows of others gives it in pieces, in order.
    bool compact() const { return shared_.empty(); }
    const SharedBytes &bytes() const; // compact tables only
    std::vector<std::string_view> storedPieces() const;
    // The bytes of pieces end to end.
    static std::size_t sizeOf(const std::vector<std::string_view> &pieces);
    std::size_t storedSize() const;
    std::string serialize() const;
    // The bytes the table keeps in memory: its own and the buffers it shares rows of.
    std::size_t bytesHeld() const;
    // Reads the stored form (sharing the bytes), or the older form of a JSON list of header-keyed
    // maps of texts (every map with the same keys). Throws RowTableError for anything else.
    static RowTable parseStored(SharedBytes bytes);
    static RowTable parseStored(const std::string &bytes);
    // The header alone of the stored form, as a table without rows, read without walking the
    // rows; none for the older form or bytes that do not start like a table.
    static std::optional<RowTable> storedHeader(const std::string &bytes);
    // A list of header-keyed maps of texts, every map with the same keys (the header is the first
    // map's keys, in order); an empty list gives an empty table. Throws RowTableError otherwise.
    static RowTable fromJsonList(const Json &list);

    // Same header and same cells.
    bool operator==(const RowTable &other) const;

    // Builds a table row by row, writing each text once.
    class Builder {
    public:
        // Starts the header; call addCell for each header text, then startRow for each row.
        Builder();
        ~Builder();
        Builder(Builder &&) noexcept;
        Builder &operator=(Builder &&) noexcept;
        // Room for about this much text, when it is known. The table keeps that room unless most
        // of it went unused: what is never written there costs no memory.
        void reserve(std::size_t textBytes);
        void addCell(std::string_view text);
        // Ends the header (first call) or the row before, and starts a row. Cells beyond the header
        // are dropped; missing cells read "".
        void startRow();
        // Ends the last row and gives the table; the builder is empty afterwards.
        RowTable finish();
        // Before the first row: a row equal, byte for byte, to a row of held (with as many
        // columns) is not written again; the table refers to held's bytes for it, which no table
        // ever changes. A table whose shared bytes would be mostly rows it does not hold is made
        // compact instead, and so is a row whose bytes lie in a buffer too many.
        void shareRowsOf(std::shared_ptr<const RowTable> held);

    private:
        struct Sharing;
        void endLine();
        void shareRow();
        std::unique_ptr<Sharing> sharing_; // none: every row written
        std::string bytes_;
        std::vector<std::uint32_t> lineStarts_;
        int columns_ = -1; // -1 until the header ends
        int rows_ = 0;
        int inRow_ = 0;
        bool inHeader_ = true;
        bool open_ = true;
        bool sized_ = false; // room reserved for a known size
    };

private:
    struct Private {};
    explicit RowTable(Private) {}
    std::string_view cellOf(int line, int column) const;
    void indexKeys();
    // The buffer the line lies in (0: bytes_, i: shared_[i - 1]), and the line's bytes there.
    std::uint8_t sourceOf(std::size_t line) const { return lineSources_.empty() ? 0 : lineSources_[line]; }
    const std::string &bufferOf(std::size_t line) const;
    std::string_view lineBytes(std::size_t line) const;

    SharedBytes bytes_; // the tag, the counts, the header and the rows not shared
    std::vector<SharedBytes> shared_; // bytes of older tables holding rows of this one
    std::vector<std::uint32_t> lineStarts_; // where the header and each row start in their buffer
    std::vector<std::uint8_t> lineSources_; // per line, when rows are shared: sourceOf
    std::vector<int> keyColumns_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace kawero
