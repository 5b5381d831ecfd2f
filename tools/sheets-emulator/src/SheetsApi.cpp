/*
 * Answers spreadsheet API requests and turns each result, or a thrown ApiError, into a JSON
 * response. serveSheetsApi checks the grant and finds the spreadsheet, then serveOn picks the
 * handler by endpoint. Handlers return a JSON document or throw, so they never build an HTTP
 * response themselves. Reads run on the stored spreadsheet, while writes run on a draft, which
 * lets a batch stop halfway without leaving a trace.
 */
#include "SheetsApi.h"

#include "ApiError.h"
#include "FieldMask.h"
#include "RequestParams.h"
#include "ValuesApi.h"

#include <QStringList>

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;

// Counts grid cells, filled or not, over all sheets of one spreadsheet. A total of exactly this
// many is still accepted.
constexpr long long kMaxCells = 10'000'000;

// Field masks are parsed against this tree, built on the first call and then shared. It names many
// fields that spreadsheetResource does not emit, such as charts and merges, so it is no list of
// what a response contains.
const FieldMask &spreadsheetSchema()
{
    static const FieldMask schema = FieldMask::schema(QStringLiteral(
        "spreadsheetId,spreadsheetUrl,namedRanges,developerMetadata,dataSources,dataSourceSchedules,"
        "properties(title,locale,autoRecalc,timeZone,defaultFormat,iterativeCalculationSettings,spreadsheetTheme,"
        "importFunctionsExternalUrlAccessAllowed),"
        "sheets(data,merges,conditionalFormats,filterViews,protectedRanges,basicFilter,charts,bandedRanges,"
        "developerMetadata,rowGroups,columnGroups,slicers,tables,"
        "properties(sheetId,title,index,sheetType,hidden,tabColor,tabColorStyle,rightToLeft,dataSourceSheetProperties,"
        "gridProperties(rowCount,columnCount,frozenRowCount,frozenColumnCount,hideGridlines,rowGroupControlAfter,"
        "columnGroupControlAfter)))"));
    return schema;
}

// Describes the spreadsheet and its grids without any cell contents. A sheet's index is simply its
// position in the vector, so reordering the vector renumbers the sheets.
Json spreadsheetResource(const Spreadsheet &spreadsheet)
{
    Json sheets = Json::array();
    for (std::size_t index = 0; index < spreadsheet.sheets.size(); ++index) {
        const Sheet &sheet = spreadsheet.sheets[index];
        // nlohmann::json turns a braced list into an object when each element is a pair starting
        // with a string, and into an array otherwise. Keep the nested pairs intact when adding a
        // property.
        sheets.push_back({{"properties",
                           {{"sheetId", sheet.sheetId},
                            {"title", sheet.title.toStdString()},
                            {"index", index},
                            {"sheetType", "GRID"},
                            {"gridProperties", {{"rowCount", sheet.rowCount}, {"columnCount", sheet.columnCount}}}}}});
    }
    return {{"spreadsheetId", spreadsheet.id.toStdString()},
            {"properties",
             {{"title", spreadsheet.title.toStdString()},
              {"locale", spreadsheet.locale.toStdString()},
              {"autoRecalc", "ON_CHANGE"},
              {"timeZone", spreadsheet.timeZone.toStdString()}}},
            {"sheets", std::move(sheets)},
            {"spreadsheetUrl", "https://docs.google.com/spreadsheets/d/" + spreadsheet.id.toStdString() + "/edit"}};
}

Json spreadsheetGet(const Spreadsheet &spreadsheet, const HttpRequest &request)
{
    const Json resource = spreadsheetResource(spreadsheet);
    // Tests for presence, not content: an empty fields parameter still goes through
    // FieldMask::parse, and only a missing one returns the whole resource.
    if (!request.hasQuery(QStringLiteral("fields")))
        return resource;
    return FieldMask::parse(request.queryValue(QStringLiteral("fields")), spreadsheetSchema()).apply(resource);
}

const QStringList &requestKinds()
{
    // The pieces join into one string that is split at single spaces, so each piece but the last
    // must end in a space or two names would fuse. Being listed only means that a kind is
    // recognised; spreadsheetBatchUpdate decides which ones are served.
    static const QStringList kinds = QStringLiteral(
        "addBanding addChart addConditionalFormatRule addDataSource addDimensionGroup addFilterView addNamedRange "
        "addProtectedRange addSheet addSlicer addTable appendCells appendDimension autoFill autoResizeDimensions "
        "cancelDataSourceRefresh clearBasicFilter copyPaste createDeveloperMetadata cutPaste deleteBanding "
        "deleteConditionalFormatRule deleteDataSource deleteDeveloperMetadata deleteDimension deleteDimensionGroup "
        "deleteDuplicates deleteEmbeddedObject deleteFilterView deleteNamedRange deleteProtectedRange deleteRange "
        "deleteSheet deleteTable duplicateFilterView duplicateSheet findReplace insertDimension insertRange "
        "mergeCells moveDimension pasteData randomizeRange refreshDataSource repeatCell setBasicFilter "
        "setDataValidation sortRange textToColumns trimWhitespace unmergeCells updateBanding updateBorders "
        "updateCells updateChartSpec updateConditionalFormatRule updateDataSource updateDeveloperMetadata "
        "updateDimensionGroup updateDimensionProperties updateEmbeddedObjectBorder updateEmbeddedObjectPosition "
        "updateFilterView updateNamedRange updateProtectedRange updateSheetProperties updateSlicerSpec "
        "updateSpreadsheetProperties updateTable").split(u' ');
    return kinds;
}

// Grows a sheet at its end by raising its row or column count; no cells are stored. All checks
// come before the change, and they rely on badRequest throwing, because the code after each one
// uses the value just checked.
void appendDimension(Spreadsheet &spreadsheet, const Json &request, const QString &at)
{
    rejectUnknownFields(request, {"sheetId", "dimension", "length"}, at);
    const auto invalid = [&at](const QString &what) { badRequest(QStringLiteral("Invalid %1: %2").arg(at, what)); };
    // A missing sheetId means sheet 0, whereas a missing length becomes 0 and is refused further
    // down.
    const Json sheetId = request.value("sheetId", Json(0));
    const Json length = request.value("length", Json(0));
    if (!sheetId.is_number_integer() || !length.is_number_integer())
        invalid(QStringLiteral("sheetId and length must be integers"));
    // Empty and unspecified values must be refused here, before dimensionParam, which the values
    // methods also call with a majorDimension that may be empty.
    const QString dimensionText = stringField(request, "dimension");
    if (dimensionText.isEmpty() || dimensionText == u"DIMENSION_UNSPECIFIED")
        invalid(QStringLiteral("dimension must be ROWS or COLUMNS"));
    const Dimension dimension = dimensionParam(dimensionText, "requests.append_dimension.dimension");
    if (length.get<long long>() <= 0)
        invalid(QStringLiteral("length must be greater than 0"));
    Sheet *sheet = spreadsheet.sheetById(sheetId.get<int>());
    if (!sheet)
        invalid(QStringLiteral("No grid with id: %1").arg(sheetId.get<int>()));
    // Summed as long long because the product of two int counts can exceed an int.
    long long cells = 0;
    for (const Sheet &each : spreadsheet.sheets)
        cells += static_cast<long long>(each.rowCount) * each.columnCount;
    // A new row costs one cell per column and a new column one per row: on a sheet of 1000 rows
    // and 26 columns, 10 more rows add 260 cells and 2 more columns add 2000.
    const long long added = length.get<long long>()
        * (dimension == Dimension::Rows ? sheet->columnCount : sheet->rowCount);
    if (cells + added > kMaxCells) {
        invalid(QStringLiteral("This action would increase the number of cells in the workbook above the limit of "
                               "%1 cells.").arg(kMaxCells));
    }
    if (dimension == Dimension::Rows)
        sheet->rowCount += length.get<int>();
    else
        sheet->columnCount += length.get<int>();
}

// Applies the requests in order to the same spreadsheet, so each one sees the effect of those
// before it. A failure throws with earlier changes already made; the caller has to discard the
// spreadsheet then.
Json spreadsheetBatchUpdate(Spreadsheet &spreadsheet, const HttpRequest &request)
{
    const Json body = jsonBody(request);
    rejectUnknownFields(body, {"requests", "includeSpreadsheetInResponse", "responseRanges",
                               "responseIncludeGridData"});
    const Json requests = body.value("requests", Json::array());
    Json replies = Json::array();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const QString at = QStringLiteral("requests[%1]").arg(i);
        const Json &item = requests[i];
        // Exactly one key is required because the code below takes the first key as the kind and
        // its value as the arguments.
        if (!item.is_object() || item.size() != 1)
            badRequest(QStringLiteral("Invalid %1: exactly one kind of request must be set").arg(at));
        const QString kind = QString::fromStdString(item.begin().key());
        // With an empty list of allowed fields, the unknown kind is reported as an unknown field.
        // Known kinds get the different message below.
        if (!requestKinds().contains(kind))
            rejectUnknownFields(item, {}, at);
        if (kind != u"appendDimension")
            badRequest(QStringLiteral("Invalid %1: %2 is not served by this emulator").arg(at, kind));
        appendDimension(spreadsheet, item.begin().value(), at + QStringLiteral(".appendDimension"));
        // One empty object per request keeps replies aligned with requests by position.
        replies.push_back(Json::object());
    }
    Json response = {{"spreadsheetId", spreadsheet.id.toStdString()}};
    if (!replies.empty())
        response["replies"] = std::move(replies);
    return response;
}

// Must agree with changesData: a writing endpoint that it does not report would be handed the
// stored spreadsheet instead of a draft, and the caller would not be told to save.
Json serveOn(Spreadsheet &spreadsheet, const HttpRequest &request, const Route &route)
{
    switch (route.endpoint) {
    case Endpoint::SpreadsheetGet: return spreadsheetGet(spreadsheet, request);
    case Endpoint::SpreadsheetBatchUpdate: return spreadsheetBatchUpdate(spreadsheet, request);
    case Endpoint::ValuesGet: return valuesGet(spreadsheet, request, route.range);
    case Endpoint::ValuesBatchGet: return valuesBatchGet(spreadsheet, request);
    case Endpoint::ValuesUpdate: return valuesUpdate(spreadsheet, request, route.range);
    case Endpoint::ValuesBatchUpdate: return valuesBatchUpdate(spreadsheet, request);
    case Endpoint::ValuesAppend: return valuesAppend(spreadsheet, request, route.range);
    case Endpoint::Token:
    case Endpoint::Unknown: break;
    }
    // Nothing is returned after this call, so fail has to throw.
    fail(404, QStringLiteral("Method not found."));
}

HttpResponse jsonResponse(int status, const Json &body, const HttpRequest &request)
{
    // Only the exact text "false" turns indentation off; a missing parameter leaves it on.
    const bool pretty = request.queryValue(QStringLiteral("prettyPrint")) != u"false";
    // An indent of -1 gives a single line. The replace handler puts U+FFFD in place of invalid
    // UTF-8, where the default handler would throw.
    return {status, QByteArray::fromStdString(body.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace))};
}

} // namespace

HttpResponse serveSheetsApi(const HttpRequest &request, const Route &route, const AccessGrant &grant,
                            Workbook &workbook, bool *changed)
{
    *changed = false;
    // The order of the checks decides the answer: insufficient scopes give 403 even for an id that
    // does not exist, and an unknown id gives 404 before editors are looked at.
    try {
        if (!grantAllows(grant, changesData(route.endpoint)))
            fail(403, QStringLiteral("Request had insufficient authentication scopes."));
        const auto found = workbook.spreadsheets.find(route.spreadsheetId);
        if (found == workbook.spreadsheets.end())
            fail(404, QStringLiteral("Requested entity was not found."));
        // Reads need editor membership as well, since this test comes before the split between
        // reading and writing.
        if (!found->second.editors.contains(grant.account))
            fail(403, QStringLiteral("The caller does not have permission"));
        if (!changesData(route.endpoint))
            return jsonResponse(200, serveOn(found->second, request, route), request);
        Spreadsheet draft = found->second;
        const Json body = serveOn(draft, request, route);
        // Reached only when serveOn has returned; the body is already built, so moving the draft
        // away does not affect it.
        found->second = std::move(draft);
        *changed = true;
        return jsonResponse(200, body, request);
    } catch (const ApiError &error) {
        return jsonResponse(error.code, errorDocument(error.code, error.message), request);
    }
}

} // namespace sheetsemu
