#pragma once

#include <QString>

#include <optional>

namespace sheetsemu {

// One end of an A1 range: "B5" has both parts, "B" only a column, "5" only a row (0-based).
struct A1Ref
{
    std::optional<int> row;
    std::optional<int> column;
};

// A range as written: an optional sheet title and, unless it names a whole sheet, a start and
// an optional end ("A1", "A1:D5", "A:A", "1:1", "A1:ZZZ", "A5:A").
struct A1Range
{
    std::optional<QString> sheet;
    bool wholeSheet = true;
    A1Ref start;
    std::optional<A1Ref> end;
};

// Inclusive, 0-based cell bounds on a grid.
struct GridRect
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    int rows() const { return bottom - top + 1; }
    int columns() const { return right - left + 1; }
};

// Splits and parses; a text that is neither a plain title nor "title!cells" nor cells gives
// nullopt. A plain text may be a sheet title or cells of the first sheet: the caller decides.
std::optional<A1Range> parseA1(const QString &text);
// The cells part alone ("B5:E5"); nullopt when it is no cell reference.
std::optional<A1Range> parseCells(const QString &text);

// The range's cells on a grid of the given size, before clipping: an open side reaches the
// grid's edge, and the corners are ordered.
GridRect boundsOn(const A1Range &range, int rowCount, int columnCount);

QString columnName(int column);
// "Sheet1" stays bare; titles that need it are quoted with ' doubled: 'garis kemiskinan'.
QString sheetReference(const QString &title, bool alwaysQuote = false);
// "Sheet1!A1:B2", or "Sheet1!A1" for one cell.
QString formatRange(const QString &title, const GridRect &rect);
// The range as written, with the sheet title always quoted, for grid-limit messages.
QString describeAsWritten(const A1Range &range, const QString &title);

} // namespace sheetsemu
