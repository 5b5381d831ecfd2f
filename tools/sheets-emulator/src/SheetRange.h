#pragma once

#include "A1.h"
#include "Workbook.h"

namespace sheetsemu {

// A range resolved against a spreadsheet: the sheet, the range as written, and its cells on
// that sheet before clipping.
struct SheetRange
{
    int sheetIndex = 0;
    A1Range written;
    GridRect cells;
};

// Throws the service's 400 "Unable to parse range: ..." for text that is no range or names no
// sheet of the spreadsheet. A plain text is a sheet title first, then cells of the first sheet.
SheetRange resolveRange(const Spreadsheet &spreadsheet, const QString &text);

// The cells clipped to the grid; a 400 "exceeds grid limits" when the range starts outside it.
GridRect clippedToGrid(const SheetRange &range, const Sheet &sheet);

// The service's grid-limit 400 for `description` ("'Sheet1'!A1001") on this sheet.
[[noreturn]] void gridLimitError(const QString &description, const Sheet &sheet);

// Cells as "'Title'!A1:B2" with the title always quoted, as the grid-limit message shows them.
QString quotedCells(const QString &title, const GridRect &rect);

} // namespace sheetsemu
