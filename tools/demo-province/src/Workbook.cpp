#include "demo/DemoProvince.h"

#include "FenomenaSheet.h"
#include "Households.h"
#include "JadwalSheet.h"
#include "KodeSheet.h"
#include "OfficeSheets.h"
#include "Progress.h"
#include "Questionnaire.h"
#include "SampelSheet.h"

#include <stdexcept>

namespace demo {

namespace {

// A sheet as the emulator's file holds it: the grid a little larger than the data, as a
// spreadsheet that rows are appended to has some free rows at the bottom.
Json sheetJson(Sheet sheet, int sheetId)
{
    const std::size_t dataRows = sheet.rows.size() + 1;
    Json rows = Json::array();
    rows.get_ref<Json::array_t &>().reserve(dataRows);
    rows.push_back(Json(sheet.header));
    for (Json &row : sheet.rows)
        rows.push_back(std::move(row));
    Json out = Json::object();
    out["sheetId"] = sheetId;
    out["title"] = sheet.title;
    out["rowCount"] = (dataRows + 50 + 99) / 100 * 100;
    out["columnCount"] = sheet.header.size();
    out["rows"] = std::move(rows);
    return out;
}

} // namespace

Json generateProvince(const Options &options)
{
    if (options.households < 1 || options.households > maxHouseholds)
        throw std::invalid_argument("households must be from 1 to " + std::to_string(maxHouseholds));
    if (options.spreadsheetId.empty())
        throw std::invalid_argument("the spreadsheet id is empty");
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();

    const Province province = layoutProvince(options.seed, options.households);
    const std::vector<Household> households = makeHouseholds(options.seed, province, today);
    const ProgressTable progress = measureProgress(province, households);

    std::vector<Sheet> sheets;
    sheets.push_back(sampelSheet(options.seed, province, households, today));
    sheets.push_back(updatingSheet(province));
    sheets.push_back(petugasSheet(province, progress));
    sheets.push_back(povertyLineSheet(province));
    sheets.push_back(pertanyaanSheet());
    sheets.push_back(fenomenaSheet(options.seed, province, today));
    sheets.push_back(jadwalSheet(today));
    sheets.push_back(kabupatenSheet(province, progress));
    sheets.push_back(kodeSheet(options.seed, province));

    Json sheetList = Json::array();
    for (std::size_t i = 0; i < sheets.size(); ++i)
        sheetList.push_back(sheetJson(std::move(sheets[i]), static_cast<int>(i)));

    Json book = Json::object();
    book["title"] = "Survei Sosial Ekonomi Selora";
    book["editors"] = Json::array();
    book["sheets"] = std::move(sheetList);
    Json out = Json::object();
    out["spreadsheets"][options.spreadsheetId] = std::move(book);
    return out;
}

} // namespace demo
