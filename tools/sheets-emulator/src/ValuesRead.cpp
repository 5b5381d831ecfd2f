/*
 * Reads cell ranges into ValueRange documents without changing the spreadsheet. valuesGet and
 * valuesBatchGet first check the query options, then readValueRange resolves each range, clips it
 * to the grid and has renderBlock collect the cells. The write methods use readValueRange as well,
 * to return what they wrote.
 */
#include "ValuesApi.h"

#include "ApiError.h"
#include "RequestParams.h"
#include "SheetRange.h"

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;

// The cells of `rect` line by line (rows, or columns), each line without its trailing empty
// cells and the block without its trailing empty lines; empty cells inside stay as "".
Json renderBlock(const Sheet &sheet, const GridRect &rect, Dimension major, ValueRender render)
{
    const bool byRows = major == Dimension::Rows;
    const int lines = byRows ? rect.rows() : rect.columns();
    const int length = byRows ? rect.columns() : rect.rows();
    const int storedRows = int(sheet.rows.size());
    Json block = Json::array();
    std::size_t keptLines = 0;
    for (int line = 0; line < lines; ++line) {
        // Rows past the stored ones are empty, so the row-wise walk can stop. The column-wise walk
        // cannot, as a later column may still hold values; it relies on sheet.at accepting rows
        // beyond the stored ones.
        if (byRows && rect.top + line >= storedRows)
            break;
        Json values = Json::array();
        // Stays -1 for an empty line, which then becomes [].
        int last = -1;
        for (int i = 0; i < length; ++i) {
            const int row = byRows ? rect.top + line : rect.top + i;
            const int column = byRows ? rect.left + i : rect.left + line;
            if (!isEmpty(sheet.at(row, column)))
                last = i;
        }
        for (int i = 0; i <= last; ++i) {
            const int row = byRows ? rect.top + line : rect.top + i;
            const int column = byRows ? rect.left + i : rect.left + line;
            values.push_back(renderCell(sheet.at(row, column), render));
        }
        block.push_back(std::move(values));
        // Lines holding "a", nothing, "b", nothing leave keptLines at 3, so the result is
        // [["a"],[],["b"]].
        if (last >= 0)
            keptLines = block.size();
    }
    while (block.size() > keptLines)
        block.erase(block.size() - 1);
    return block;
}

} // namespace

Json readValueRange(const Spreadsheet &spreadsheet, const QString &text, Dimension major, ValueRender render)
{
    const SheetRange range = resolveRange(spreadsheet, text);
    const Sheet &sheet = spreadsheet.sheets[std::size_t(range.sheetIndex)];
    const GridRect rect = clippedToGrid(range, sheet);
    // Reports the whole clipped range, even where trailing empty cells are left out of the values.
    Json valueRange = {{"range", formatRange(sheet.title, rect).toStdString()},
                       {"majorDimension", dimensionName(major).toStdString()}};
    Json values = renderBlock(sheet, rect, major, render);
    // A range without any content has no values key at all.
    if (!values.empty())
        valueRange["values"] = std::move(values);
    return valueRange;
}

namespace {

struct ReadOptions
{
    Dimension major;
    ValueRender render;
};

ReadOptions readOptions(const HttpRequest &request)
{
    // Checked only; the option is not carried on in ReadOptions.
    checkDateTimeRenderParam(request.queryValue(QStringLiteral("dateTimeRenderOption")));
    return {dimensionParam(request.queryValue(QStringLiteral("majorDimension")), "major_dimension"),
            renderParam(request.queryValue(QStringLiteral("valueRenderOption")))};
}

} // namespace

Json valuesGet(const Spreadsheet &spreadsheet, const HttpRequest &request, const QString &range)
{
    const ReadOptions options = readOptions(request);
    return readValueRange(spreadsheet, range, options.major, options.render);
}

Json valuesBatchGet(const Spreadsheet &spreadsheet, const HttpRequest &request)
{
    const ReadOptions options = readOptions(request);
    Json valueRanges = Json::array();
    // Entries follow the order of the query, and a range given twice is answered twice.
    for (const QString &range : request.queryValues(QStringLiteral("ranges")))
        valueRanges.push_back(readValueRange(spreadsheet, range, options.major, options.render));
    Json response = {{"spreadsheetId", spreadsheet.id.toStdString()}};
    if (!valueRanges.empty())
        response["valueRanges"] = std::move(valueRanges);
    return response;
}

} // namespace sheetsemu
