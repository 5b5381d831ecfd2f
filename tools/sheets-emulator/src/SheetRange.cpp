#include "SheetRange.h"

#include "ApiError.h"

namespace sheetsemu {

SheetRange resolveRange(const Spreadsheet &spreadsheet, const QString &text)
{
    const auto unparseable = [&text]() { badRequest(QStringLiteral("Unable to parse range: %1").arg(text)); };
    std::optional<A1Range> written = parseA1(text);
    if (!written)
        unparseable();
    const Sheet *sheet = nullptr;
    if (written->wholeSheet && !text.startsWith(u'\'')) {
        sheet = spreadsheet.sheetByTitle(*written->sheet);
        if (!sheet) {
            written = parseCells(text);
            if (!written || spreadsheet.sheets.empty())
                unparseable();
            sheet = &spreadsheet.sheets.front();
        }
    } else {
        sheet = spreadsheet.sheetByTitle(*written->sheet);
        if (!sheet)
            unparseable();
    }
    SheetRange range;
    range.sheetIndex = int(sheet - spreadsheet.sheets.data());
    range.written = *written;
    range.cells = boundsOn(*written, sheet->rowCount, sheet->columnCount);
    return range;
}

GridRect clippedToGrid(const SheetRange &range, const Sheet &sheet)
{
    GridRect rect = range.cells;
    if (rect.top >= sheet.rowCount || rect.left >= sheet.columnCount)
        gridLimitError(describeAsWritten(range.written, sheet.title), sheet);
    rect.bottom = std::min(rect.bottom, sheet.rowCount - 1);
    rect.right = std::min(rect.right, sheet.columnCount - 1);
    return rect;
}

void gridLimitError(const QString &description, const Sheet &sheet)
{
    badRequest(QStringLiteral("Range (%1) exceeds grid limits. Max rows: %2, max columns: %3")
                   .arg(description)
                   .arg(sheet.rowCount)
                   .arg(sheet.columnCount));
}

QString quotedCells(const QString &title, const GridRect &rect)
{
    const QString bare = formatRange(title, rect);
    return sheetReference(title, true) + bare.mid(bare.lastIndexOf(u'!'));
}

} // namespace sheetsemu
