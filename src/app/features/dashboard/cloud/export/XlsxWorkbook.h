#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kawero {

// One workbook of a single worksheet of text cells, written as an Office Open XML package. Every
// text is kept in the workbook's shared strings (so a text such as "=1+1" or "007" stays text in
// every spreadsheet program), once however many cells hold it, in the order first written.
//
// Rows are written top to bottom: each row's cells go to a scratch file in scratchDir as soon as a
// row below it is written, so the workbook holds its distinct texts and one row, never its cells.
// Within the current row cells may come in any order; a cell written twice keeps its last text.
// Nothing reaches path before close(); a workbook destroyed unclosed writes nothing there. Rows and
// columns count from 0.
//
// Every call gives false when it is refused (a row above the current one, a cell beyond the
// worksheet's limits, a text that is not UTF-8) or a write fails (a full disk, a size limit); from
// then on every call gives false, and error() tells why. A close() that fails leaves path partly
// written, for the caller to discard.
class XlsxWorkbook {
public:
    // The workbook that close() writes to path.
    XlsxWorkbook(const QString &path, const QString &scratchDir);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    bool addWorksheet(const char *name);
    // An empty text leaves the cell empty.
    bool setText(int row, int column, const QByteArray &utf8);
    // Merges a range whose rows are not above the current one; the cells keep their texts.
    bool merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Width in Excel's unit: the width of the digit 0 in the default font.
    bool setColumnWidth(int column, double width);
    // Writes the package to path and releases the workbook.
    bool close();

    QString error() const { return error_; }

private:
    // The distinct texts, each once: their bytes end to end in one arena, and an open-addressing
    // table of their numbers (plus one; 0 is a free slot) by hash.
    class Texts {
    public:
        // The text's number, the next one when it is new.
        std::uint32_t add(const char *data, std::size_t size);
        std::uint32_t count() const { return std::uint32_t(ends_.size()); }
        std::pair<const char *, std::size_t> at(std::uint32_t i) const;
        // Gives back the memory.
        void clear();

    private:
        void grow();

        std::string arena_;
        std::vector<std::uint64_t> ends_; // where each text ends in the arena
        std::vector<std::uint32_t> slots_;
    };

    static constexpr std::uint32_t kNoText = 0xffffffff; // a cell emptied again

    struct Cell {
        int column;
        std::uint32_t text;
    };
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
    };

    bool fail(const QString &why);
    bool usable(const char *call);
    bool startRow(int row);
    bool flushRow();
    bool flushScratch();
    bool writePackage(int fd);
    void release();

    QByteArray path_;
    QByteArray scratchDir_;
    QByteArray sheetName_;
    int scratch_ = -1; // the cells' XML so far; unlinked, so it goes with its descriptor
    std::string pending_;
    bool closed_ = false;
    QString error_;

    Texts texts_;
    std::uint64_t cellCount_ = 0;
    int row_ = 0;
    std::vector<Cell> rowCells_;
    int firstRow_ = -1, lastRow_ = -1, firstColumn_ = -1, lastColumn_ = -1;
    std::vector<Range> merges_;
    std::vector<std::pair<int, double>> widths_;
};

} // namespace kawero
