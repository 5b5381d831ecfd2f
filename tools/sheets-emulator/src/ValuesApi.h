#pragma once

#include "HttpMessage.h"
#include "RequestParams.h"
#include "Workbook.h"

namespace sheetsemu {

// The spreadsheets.values methods. Each returns the response document or throws ApiError;
// writers change `spreadsheet` in place (the caller hands them a copy and keeps it on success).
nlohmann::ordered_json valuesGet(const Spreadsheet &spreadsheet, const HttpRequest &request, const QString &range);
nlohmann::ordered_json valuesBatchGet(const Spreadsheet &spreadsheet, const HttpRequest &request);
nlohmann::ordered_json valuesUpdate(Spreadsheet &spreadsheet, const HttpRequest &request, const QString &range);
nlohmann::ordered_json valuesBatchUpdate(Spreadsheet &spreadsheet, const HttpRequest &request);
// The cells of a range as values.get gives them (its range clipped to the grid).
nlohmann::ordered_json readValueRange(const Spreadsheet &spreadsheet, const QString &range, Dimension major,
                                      ValueRender render);

nlohmann::ordered_json valuesAppend(Spreadsheet &spreadsheet, const HttpRequest &request, const QString &range);

} // namespace sheetsemu
