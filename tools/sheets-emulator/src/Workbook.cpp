/*
 * Loads an in-memory set of spreadsheets and account keys from a JSON file, lets callers read and
 * edit cells, and writes it back. Reading goes from readWorkbookFile through Workbook::fromJson to
 * the per-spreadsheet and per-sheet helpers, which reject bad input by throwing; the file
 * functions turn failure into a return value plus an error text. Cells sit in ragged rows that may
 * be shorter than the declared grid, so lookups past the stored data yield an empty cell.
 */
#include "Workbook.h"

#include "Crypto.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace sheetsemu {
namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void invalid(const std::string &what)
{
    throw std::runtime_error(what);
}

// Falls back when the key is absent, but a present value of the wrong kind is an error rather than
// a reason to use the fallback. The upper bound of 10,000,000 is tested as long long, so the final
// get<int>() cannot narrow: 3000000000 is rejected instead of wrapping.
int positiveInt(const Json &object, const char *key, int fallback, const std::string &where)
{
    if (!object.contains(key))
        return fallback;
    const Json &value = object.at(key);
    if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 10'000'000)
        invalid(where + ": " + key + " must be a positive integer");
    return value.get<int>();
}

QString text(const Json &object, const char *key, const QString &fallback, const std::string &where)
{
    if (!object.contains(key))
        return fallback;
    if (!object.at(key).is_string())
        invalid(where + ": " + key + " must be a string");
    return QString::fromStdString(object.at(key).get<std::string>());
}

Sheet sheetFromJson(const Json &value, const std::string &where)
{
    if (!value.is_object())
        invalid(where + " must be an object");
    Sheet sheet;
    // A missing sheetId becomes 0, so a spreadsheet can hold one sheet without an id; a second one
    // fails the duplicate check in spreadsheetFromJson.
    sheet.sheetId = value.contains("sheetId") ? value.at("sheetId").get<int>() : 0;
    sheet.title = text(value, "title", QString(), where);
    // Catches both a missing title, through the empty fallback, and one given as "".
    if (sheet.title.isEmpty())
        invalid(where + ": title is required");
    sheet.rowCount = positiveInt(value, "rowCount", 1000, where);
    sheet.columnCount = positiveInt(value, "columnCount", 26, where);
    // Has to come last: it checks the rows against rowCount and columnCount and puts the title in
    // its messages.
    setSheetRowsFromJson(sheet, value.value("rows", Json::array()));
    return sheet;
}

Spreadsheet spreadsheetFromJson(const QString &id, const Json &value)
{
    const std::string where = "spreadsheet " + id.toStdString();
    if (!value.is_object())
        invalid(where + " must be an object");
    Spreadsheet spreadsheet;
    spreadsheet.id = id;
    // The id, taken from the key in the document, stands in for a missing title. Locale and time
    // zone fall back to the defaults of the struct.
    spreadsheet.title = text(value, "title", id, where);
    spreadsheet.locale = text(value, "locale", spreadsheet.locale, where);
    spreadsheet.timeZone = text(value, "timeZone", spreadsheet.timeZone, where);
    for (const Json &editor : value.value("editors", Json::array()))
        spreadsheet.editors << QString::fromStdString(editor.get<std::string>());
    for (const Json &sheetValue : value.value("sheets", Json::array())) {
        // The number in the message is the zero-based position of the sheet, since sheets holds
        // those accepted so far.
        Sheet sheet = sheetFromJson(sheetValue, where + " sheet " + std::to_string(spreadsheet.sheets.size()));
        if (spreadsheet.sheetById(sheet.sheetId))
            invalid(where + ": sheetId " + std::to_string(sheet.sheetId) + " is used twice");
        // The lookup ignores case, so "Data" and "data" in one spreadsheet count as duplicates.
        if (spreadsheet.sheetByTitle(sheet.title))
            invalid(where + ": sheet title " + sheet.title.toStdString() + " is used twice");
        spreadsheet.sheets.push_back(std::move(sheet));
    }
    return spreadsheet;
}

} // namespace

const Cell &Sheet::at(int row, int column) const
{
    // Static, so the returned reference stays valid after the call.
    static const Cell empty;
    // The sign test must precede the cast, which would turn a negative row into a huge index.
    if (row < 0 || std::size_t(row) >= rows.size())
        return empty;
    const auto &cells = rows[std::size_t(row)];
    return column >= 0 && std::size_t(column) < cells.size() ? cells[std::size_t(column)] : empty;
}

// Expects non-negative indexes and leaves rowCount and columnCount alone. Storage grows just far
// enough for a non-empty value: setting row 4, column 2 on a sheet without data gives five rows,
// the first four of them empty and the last with three cells. An empty value outside the stored
// area is dropped, while inside it overwrites the cell without shrinking the row.
void Sheet::set(int row, int column, Cell value)
{
    if (std::size_t(row) >= rows.size()) {
        if (isEmpty(value))
            return;
        rows.resize(std::size_t(row) + 1);
    }
    auto &cells = rows[std::size_t(row)];
    if (std::size_t(column) >= cells.size()) {
        if (isEmpty(value))
            return;
        cells.resize(std::size_t(column) + 1);
    }
    cells[std::size_t(column)] = std::move(value);
}

void Sheet::insertRows(int before, int count)
{
    // Rows past the stored data are implicitly empty, so an insertion there has nothing to shift
    // and just enlarges the grid. With three stored rows, inserting two before row 1 moves old row
    // 1 to row 3.
    if (std::size_t(before) < rows.size())
        rows.insert(rows.begin() + before, std::size_t(count), std::vector<Cell>{});
    rowCount += count;
}

void Sheet::trim()
{
    // Cells go first, because a row holding nothing but empty cells counts as empty only once they
    // are gone. Empty rows between filled ones stay, which keeps row numbers intact.
    for (auto &cells : rows) {
        while (!cells.empty() && isEmpty(cells.back()))
            cells.pop_back();
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
}

Sheet *Spreadsheet::sheetByTitle(const QString &title)
{
    // as_const selects the const overload; without it this would call itself forever. Casting
    // const away is sound because this object is not const here.
    return const_cast<Sheet *>(std::as_const(*this).sheetByTitle(title));
}

const Sheet *Spreadsheet::sheetByTitle(const QString &title) const
{
    for (const Sheet &sheet : sheets) {
        if (sheet.title == title)
            return &sheet;
    }
    // A second pass, so that an exact match wins over an earlier sheet differing only in case.
    for (const Sheet &sheet : sheets) {
        if (sheet.title.compare(title, Qt::CaseInsensitive) == 0)
            return &sheet;
    }
    return nullptr;
}

Sheet *Spreadsheet::sheetById(int sheetId)
{
    for (Sheet &sheet : sheets) {
        if (sheet.sheetId == sheetId)
            return &sheet;
    }
    return nullptr;
}

// One more than the highest id in use, without filling gaps: ids 0, 3 and 7 give 8, and no sheets
// give 0.
int Spreadsheet::nextSheetId() const
{
    int next = 0;
    for (const Sheet &sheet : sheets)
        next = std::max(next, sheet.sheetId + 1);
    return next;
}

Json sheetRowsToJson(const Sheet &sheet)
{
    // Starts as an array because a default Json is null: a sheet without data must be written as
    // [], as setSheetRowsFromJson rejects null. The same holds for each row below.
    Json rows = Json::array();
    for (const auto &cells : sheet.rows) {
        Json row = Json::array();
        for (const Cell &cell : cells)
            row.push_back(cellToFile(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

void setSheetRowsFromJson(Sheet &sheet, const Json &rows)
{
    const std::string where = "sheet " + sheet.title.toStdString();
    if (!rows.is_array())
        invalid(where + ": rows must be an array of arrays");
    // Sizes are checked before trimming, so trailing empty rows and cells count against the grid
    // too.
    if (rows.size() > std::size_t(sheet.rowCount))
        invalid(where + ": " + std::to_string(rows.size()) + " rows exceed rowCount "
                + std::to_string(sheet.rowCount));
    sheet.rows.clear();
    for (const Json &row : rows) {
        if (!row.is_array())
            invalid(where + ": rows must be an array of arrays");
        if (row.size() > std::size_t(sheet.columnCount))
            invalid(where + ": a row of " + std::to_string(row.size()) + " cells exceeds columnCount "
                    + std::to_string(sheet.columnCount));
        std::vector<Cell> cells;
        for (const Json &value : row) {
            try {
                // cellFromFile reports a malformed cell as invalid_argument; it is rethrown as
                // runtime_error with the sheet title added.
                cells.push_back(cellFromFile(value));
            } catch (const std::invalid_argument &error) {
                invalid(where + ": " + error.what());
            }
        }
        sheet.rows.push_back(std::move(cells));
    }
    sheet.trim();
}

Workbook Workbook::fromJson(const Json &document)
{
    if (!document.is_object())
        invalid("the workbook must be a JSON object");
    Workbook workbook;
    const Json accounts = document.value("accounts", Json::object());
    const Json spreadsheets = document.value("spreadsheets", Json::object());
    if (!accounts.is_object() || !spreadsheets.is_object())
        invalid("accounts and spreadsheets must be objects");
    for (const auto &[email, account] : accounts.items()) {
        if (!account.is_object() || !account.contains("public_key") || !account.at("public_key").is_string())
            invalid("account " + email + ": public_key is required");
        const QByteArray pem = QByteArray::fromStdString(account.at("public_key").get<std::string>());
        // Keys are checked while loading, so a bad one stops the whole workbook from loading.
        if (!isPublicKeyPem(pem))
            invalid("account " + email + ": public_key is not a PEM public key");
        workbook.accounts[QString::fromStdString(email)] = pem;
    }
    for (const auto &[id, value] : spreadsheets.items()) {
        const QString spreadsheetId = QString::fromStdString(id);
        workbook.spreadsheets[spreadsheetId] = spreadsheetFromJson(spreadsheetId, value);
    }
    return workbook;
}

Json Workbook::toJson() const
{
    Json document = {{"accounts", Json::object()}, {"spreadsheets", Json::object()}};
    for (const auto &[email, pem] : accounts)
        document["accounts"][email.toStdString()] = {{"public_key", pem.toStdString()}};
    // The id is written as the key alone, which is where fromJson takes it from. Spreadsheets come
    // out in the map's key order, not the order of the file that was read, while the fields keep
    // the order listed here.
    for (const auto &[id, spreadsheet] : spreadsheets) {
        Json sheets = Json::array();
        for (const Sheet &sheet : spreadsheet.sheets) {
            sheets.push_back({{"sheetId", sheet.sheetId},
                              {"title", sheet.title.toStdString()},
                              {"rowCount", sheet.rowCount},
                              {"columnCount", sheet.columnCount},
                              {"rows", sheetRowsToJson(sheet)}});
        }
        Json editors = Json::array();
        for (const QString &editor : spreadsheet.editors)
            editors.push_back(editor.toStdString());
        document["spreadsheets"][id.toStdString()] = {{"title", spreadsheet.title.toStdString()},
                                                      {"locale", spreadsheet.locale.toStdString()},
                                                      {"timeZone", spreadsheet.timeZone.toStdString()},
                                                      {"editors", std::move(editors)},
                                                      {"sheets", std::move(sheets)}};
    }
    return document;
}

std::optional<Workbook> readWorkbookFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Parse errors from the JSON library and the runtime_error from invalid() both derive from
    // std::exception, so either ends up as one message prefixed with the path.
    try {
        return Workbook::fromJson(Json::parse(file.readAll().toStdString()));
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool writeWorkbookFile(const Workbook &workbook, const QString &path, QString *error)
{
    QSaveFile file(path);
    // The replace handler substitutes invalid UTF-8 in a string, where the default one would throw
    // out of this function.
    const std::string text = workbook.toJson().dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    // Stops at the first failure, a short write included. Without a successful commit(), QSaveFile
    // discards its temporary file and the previous workbook stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace sheetsemu
