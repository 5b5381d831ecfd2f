/*
 * Writes blocks of values into sheets, by overwriting a range or by appending below a table. Each
 * method checks its options, has valueBlock turn the JSON lists into row-major cells and lets
 * writeBlock store them. Updates go through writeRange, which keeps the block within the range and
 * the grid, whereas valuesAppend enlarges the grid to fit. All changes are made in place and
 * errors are thrown, possibly after some entries of a batch are written, so the caller must drop
 * the spreadsheet on failure.
 */
#include "ValuesApi.h"

#include "ApiError.h"
#include "LogicalTable.h"
#include "RequestParams.h"
#include "SheetRange.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;
using Block = std::vector<std::vector<std::optional<Cell>>>; // row-major; nullopt leaves a cell

// Outcome of one write. Rows and columns give the size of the block, while cells counts only those
// actually set, so it can be less than their product.
struct Written
{
    QString updatedRange;
    int sheetIndex = 0;
    int rows = 0;
    int columns = 0;
    int cells = 0;

    Json toJson(const QString &spreadsheetId) const
    {
        return {{"spreadsheetId", spreadsheetId.toStdString()},
                {"updatedRange", updatedRange.toStdString()},
                {"updatedRows", rows},
                {"updatedColumns", columns},
                {"updatedCells", cells}};
    }
};

// The values of a ValueRange as rows of cells; with majorDimension COLUMNS each list is a column.
Block valueBlock(const Json &valueRange, ValueInput input, const std::string &locale, const QString &at)
{
    const Dimension major = dimensionParam(stringField(valueRange, "majorDimension"), "major_dimension");
    // Missing values count as an empty list, which gives an empty block and no error.
    const Json values = valueRange.value("values", Json::array());
    if (!values.is_array())
        badRequest(QStringLiteral("Invalid value at '%1values' (type.googleapis.com/google.protobuf.ListValue)").arg(at));
    Block lines;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i].is_array()) {
            badRequest(QStringLiteral("Invalid value at '%1values[%2]' (type.googleapis.com/google.protobuf.ListValue), %3")
                           .arg(at)
                           .arg(i)
                           .arg(QString::fromStdString(values[i].dump())));
        }
        std::vector<std::optional<Cell>> line;
        for (std::size_t j = 0; j < values[i].size(); ++j) {
            // The exception text names the kind of value that was refused. The indices in the
            // message follow the lists as sent, before any swap of rows and columns.
            try {
                line.push_back(cellFromInput(values[i][j], input, locale));
            } catch (const std::invalid_argument &kind) {
                badRequest(QStringLiteral("Invalid values[%1][%2]: %3").arg(i).arg(j).arg(QLatin1String(kind.what())));
            }
        }
        lines.push_back(std::move(line));
    }
    if (major == Dimension::Rows)
        return lines;
    // Turns columns into rows: [[1,2],[3]] becomes the rows [1,3] and [2,nullopt], so the cell
    // below the 3 is left as it is.
    Block rows;
    for (std::size_t column = 0; column < lines.size(); ++column) {
        for (std::size_t row = 0; row < lines[column].size(); ++row) {
            // Without this test a short column after a longer one would cut off rows already
            // filled.
            if (rows.size() <= row)
                rows.resize(row + 1);
            // Gives the row its full width at once, padded with nullopt; repeating it for later
            // columns changes nothing.
            rows[row].resize(lines.size());
            rows[row][column] = lines[column][row];
        }
    }
    return rows;
}

// Rows may differ in length, so the widest one counts. An empty block has width 0.
int blockWidth(const Block &block)
{
    std::size_t width = 0;
    for (const auto &row : block)
        width = std::max(width, row.size());
    return int(width);
}

// Writes `block` with its first cell at (top, left); the grid must already hold it.
Written writeBlock(Sheet &sheet, int sheetIndex, const Block &block, int top, int left)
{
    Written written;
    written.sheetIndex = sheetIndex;
    written.rows = int(block.size());
    written.columns = blockWidth(block);
    for (std::size_t r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            // A nullopt cell keeps its old content and is not counted.
            if (!block[r][c])
                continue;
            sheet.set(top + int(r), left + int(c), *block[r][c]);
            ++written.cells;
        }
    }
    sheet.trim();
    // Edges are zero-based and inclusive: 3 rows and 2 columns at (0, 0) end at row 2 and column
    // 1. The max calls make an empty block report its single start cell instead of a range that
    // ends before it begins.
    const GridRect area{top, left, top + std::max(written.rows, 1) - 1, left + std::max(written.columns, 1) - 1};
    written.updatedRange = formatRange(sheet.title, area);
    return written;
}

// values.update's core: the block starts at the range's first cell, stays inside a range
// that is bounded, and inside the grid.
Written writeRange(Spreadsheet &spreadsheet, const QString &text, const Json &valueRange, ValueInput input,
                   const QString &at)
{
    const SheetRange range = resolveRange(spreadsheet, text);
    Sheet &sheet = spreadsheet.sheets[std::size_t(range.sheetIndex)];
    const GridRect target = clippedToGrid(range, sheet);
    const Block block = valueBlock(valueRange, input, spreadsheet.locale.toStdString(), at);
    const int rows = int(block.size());
    const int columns = blockWidth(block);
    // Only an end written in the range text limits the block. Without an end, or where it lacks a
    // row or a column, that direction is held back by the grid check alone.
    const bool boundedRows = range.written.end && range.written.end->row;
    const bool boundedColumns = range.written.end && range.written.end->column;
    const QString within = formatRange(sheet.title, range.cells);
    // For A1:B2 the bottom is 1; three rows from the top reach 2 and are refused. The message adds
    // 2 to name the first row outside, counted from one: row 3.
    if (boundedRows && target.top + rows - 1 > range.cells.bottom) {
        badRequest(QStringLiteral("Requested writing within range [%1], but tried writing to row [%2]")
                       .arg(within)
                       .arg(range.cells.bottom + 2));
    }
    // Here right + 1 is the index of the first column outside the range, which columnName turns
    // into letters.
    if (boundedColumns && target.left + columns - 1 > range.cells.right) {
        badRequest(QStringLiteral("Requested writing within range [%1], but tried writing to column [%2]")
                       .arg(within, columnName(range.cells.right + 1)));
    }
    const GridRect area{target.top, target.left, target.top + std::max(rows, 1) - 1,
                        target.left + std::max(columns, 1) - 1};
    // Updates do not enlarge the grid. Even an empty block needs its start cell inside it.
    if (area.bottom >= sheet.rowCount || area.right >= sheet.columnCount)
        gridLimitError(quotedCells(sheet.title, area), sheet);
    return writeBlock(sheet, range.sheetIndex, block, target.top, target.left);
}

// With includeValuesInResponse, the cells a write covered as they are after the whole request:
// what the service answers as updatedData.
void addUpdatedData(const Spreadsheet &spreadsheet, Json &response, ValueRender render)
{
    // Takes the range from the response and resolves it again, so the text made by formatRange has
    // to stay readable for resolveRange.
    const QString range = QString::fromStdString(response.value("updatedRange", std::string()));
    response["updatedData"] = readValueRange(spreadsheet, range, Dimension::Rows, render);
}

bool trueParam(const QString &value, const char *name)
{
    // A missing parameter arrives empty and means false. The comparison is case-sensitive, so
    // "True" is an error.
    if (value.isEmpty() || value == u"false")
        return false;
    if (value == u"true")
        return true;
    badRequest(QStringLiteral("Invalid value at '%1' (TYPE_BOOL), \"%2\"").arg(QLatin1String(name), value));
}

void checkBodyRange(const Json &body, const QString &urlRange)
{
    const QString bodyRange = stringField(body, "range");
    // Compares the text, not the cells: A1 and Sheet1!A1 do not match even when both mean the same
    // cell. A body without a range passes.
    if (!bodyRange.isEmpty() && bodyRange != urlRange)
        badRequest(QStringLiteral("Request range[%1] does not match value's range[%2]").arg(urlRange, bodyRange));
}

} // namespace

Json valuesUpdate(Spreadsheet &spreadsheet, const HttpRequest &request, const QString &range)
{
    // hasQuery is passed along so that inputParam can tell a missing option from one that is
    // present but empty.
    const ValueInput input = inputParam(request.queryValue(QStringLiteral("valueInputOption")),
                                        request.hasQuery(QStringLiteral("valueInputOption")), "value_input_option");
    const Json body = jsonBody(request);
    rejectUnknownFields(body, {"range", "majorDimension", "values"});
    checkBodyRange(body, range);
    const bool include = trueParam(request.queryValue(QStringLiteral("includeValuesInResponse")),
                                   "include_values_in_response");
    // Goes through renderParam before anything is written, and even when no values are to be
    // returned.
    const ValueRender render = renderParam(request.queryValue(QStringLiteral("responseValueRenderOption")));
    // The prefix ends in a dot because valueBlock puts it straight before "values", giving
    // 'data.values[0]' in its messages.
    Json response = writeRange(spreadsheet, range, body, input, QStringLiteral("data.")).toJson(spreadsheet.id);
    if (include)
        addUpdatedData(spreadsheet, response, render);
    return response;
}

// Does the work of valuesUpdate for a list of ranges, with the options taken from the body instead
// of the query. Entries are written in order, so where two overlap the later one wins.
Json valuesBatchUpdate(Spreadsheet &spreadsheet, const HttpRequest &request)
{
    const Json body = jsonBody(request);
    rejectUnknownFields(body, {"valueInputOption", "data", "includeValuesInResponse", "responseValueRenderOption",
                               "responseDateTimeRenderOption"});
    const QString inputName = stringField(body, "valueInputOption");
    const ValueInput input = inputParam(inputName, !inputName.isEmpty(), "value_input_option");
    const Json include = body.value("includeValuesInResponse", Json(false));
    if (!include.is_boolean())
        badRequest(QStringLiteral("Invalid value at 'include_values_in_response' (TYPE_BOOL), %1")
                       .arg(QString::fromStdString(include.dump())));
    const ValueRender render = renderParam(stringField(body, "responseValueRenderOption"));
    const Json data = body.value("data", Json::array());
    if (!data.is_array())
        badRequest(QStringLiteral("Invalid value at 'data' (type.googleapis.com/google.apps.sheets.v4.ValueRange)"));
    Json responses = Json::array();
    // The totals are plain sums, so a cell written by two entries counts twice. Sheets go into a
    // set and count once however many entries touch them.
    int rows = 0, columns = 0, cells = 0;
    std::set<int> sheets;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const QString at = QStringLiteral("data[%1]").arg(i);
        if (!data[i].is_object())
            badRequest(QStringLiteral("Invalid value at '%1' (type.googleapis.com/google.apps.sheets.v4.ValueRange)").arg(at));
        rejectUnknownFields(data[i], {"range", "majorDimension", "values"}, at);
        // Errors from a single write do not say which entry failed, so they are thrown again with
        // its index in front. rejectUnknownFields stays outside because it receives that position
        // itself.
        try {
            const Written written = writeRange(spreadsheet, stringField(data[i], "range"), data[i], input, at + u'.');
            rows += written.rows;
            columns += written.columns;
            cells += written.cells;
            sheets.insert(written.sheetIndex);
            responses.push_back(written.toJson(spreadsheet.id));
        } catch (const ApiError &error) {
            badRequest(QStringLiteral("Invalid %1: %2").arg(at, error.message));
        }
    }
    // Needs its own pass after all writes: if entry 0 puts 1 into A1 and entry 1 puts 2 there,
    // both must show 2.
    if (include.get<bool>())
        for (Json &response : responses)
            addUpdatedData(spreadsheet, response, render);
    return {{"spreadsheetId", spreadsheet.id.toStdString()},
            {"totalUpdatedRows", rows},
            {"totalUpdatedColumns", columns},
            {"totalUpdatedCells", cells},
            {"totalUpdatedSheets", int(sheets.size())},
            {"responses", std::move(responses)}};
}

Json valuesAppend(Spreadsheet &spreadsheet, const HttpRequest &request, const QString &text)
{
    const ValueInput input = inputParam(request.queryValue(QStringLiteral("valueInputOption")),
                                        request.hasQuery(QStringLiteral("valueInputOption")), "value_input_option");
    const InsertData insert = insertDataParam(request.queryValue(QStringLiteral("insertDataOption")));
    const Json body = jsonBody(request);
    rejectUnknownFields(body, {"range", "majorDimension", "values"});
    checkBodyRange(body, text);

    const SheetRange range = resolveRange(spreadsheet, text);
    Sheet &sheet = spreadsheet.sheets[std::size_t(range.sheetIndex)];
    const GridRect searched = clippedToGrid(range, sheet);
    // Converted before the sheet is touched, so a bad value is refused while rows and grid size
    // are unchanged.
    const Block block = valueBlock(body, input, spreadsheet.locale.toStdString(), QStringLiteral("data."));
    // Below the table the range touches, from its first column; with no table, at the range.
    const std::optional<GridRect> table = appendTable(sheet, searched);
    // A table ending at row index 4 puts the first new row at 5. Both positions are fixed before
    // rows are inserted.
    const int top = table ? table->bottom + 1 : searched.top;
    const int left = table ? table->left : searched.left;
    const int rows = int(block.size());
    // Must come before writeBlock, since it makes room for the new rows. In the other mode nothing
    // is moved, and existing cells below the table are overwritten where the block has values.
    if (insert == InsertData::InsertRows)
        sheet.insertRows(top, rows);
    // writeBlock needs a grid that already holds the block: 5 rows from index 998 raise a grid of
    // 1000 rows to 1003. The max keeps a larger grid from shrinking.
    sheet.rowCount = std::max(sheet.rowCount, top + rows);
    sheet.columnCount = std::max(sheet.columnCount, left + blockWidth(block));
    const Written written = writeBlock(sheet, range.sheetIndex, block, top, left);

    Json response = {{"spreadsheetId", spreadsheet.id.toStdString()}};
    // Gives the table as it was found, without the appended rows; the key is left out when there
    // was none.
    if (table)
        response["tableRange"] = formatRange(sheet.title, *table).toStdString();
    response["updates"] = written.toJson(spreadsheet.id);
    return response;
}

} // namespace sheetsemu
