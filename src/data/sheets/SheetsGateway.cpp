#include "data/sheets/SheetsGateway.h"

#include "data/sheets/A1.h"
#include "data/sheets/SheetsError.h"

#include <QUrlQuery>

#include <algorithm>
#include <set>

namespace kawero {

struct Spreadsheet::Session {
    SheetsTransport *transport;
    ServiceAccount account;
    QUrl endpoint;
    QString spreadsheetId;
    std::vector<std::shared_ptr<WorksheetInfo>> sheets;

    QUrl url(const QString &suffix, const QList<std::pair<QString, QString>> &query = {}) const
    {
        QUrl u(endpoint.toString(QUrl::StripTrailingSlash) + QStringLiteral("/v4/spreadsheets/")
                   + QString::fromLatin1(QUrl::toPercentEncoding(spreadsheetId)) + suffix,
               QUrl::StrictMode);
        if (!query.isEmpty()) {
            QUrlQuery q;
            for (const auto &[key, value] : query)
                q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
            u.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
        }
        return u;
    }

    static QString rangePath(const QString &range)
    {
        return QStringLiteral("/values/") + QString::fromLatin1(QUrl::toPercentEncoding(range));
    }

    // One request with this account's token; a refused token is exchanged again once.
    QCoro::Task<Json> call(QByteArray verb, QUrl target, Json body = nullptr)
    {
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        const QUrl tokenUrl(endpoint.toString(QUrl::StripTrailingSlash) + QStringLiteral("/token"));
        const QUrl exchangeAt = endpoint == Settings::kDefaultEndpoint ? account.tokenUri() : tokenUrl;
        for (int attempt = 1;; ++attempt) {
            const QByteArray token = co_await transport->accessToken(account, exchangeAt);
            try {
                co_return co_await transport->request(verb, target, token, payload);
            } catch (const SheetsError &e) {
                if (e.httpStatus() != 401 || attempt > 1)
                    throw;
            }
            transport->forgetToken(account);
        }
    }
};

namespace {

// obj[name], or fallback when obj is no map or has no such member.
Json member(const Json &obj, const char *name, const Json &fallback)
{
    if (!obj.is_object())
        return fallback;
    const auto it = obj.find(name);
    return it == obj.end() ? fallback : *it;
}

const Json &valuesOf(const Json &range)
{
    static const Json none = Json::array();
    if (!range.is_object())
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected range"));
    const auto it = range.find("values");
    if (it == range.end())
        return none;
    if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const Json &row) { return row.is_array(); }))
        throw SheetsError(QStringLiteral("the spreadsheet service sent values that are not rows"));
    return *it;
}

} // namespace

Spreadsheet::Spreadsheet(std::shared_ptr<Session> session)
    : session_(std::move(session))
{
}

std::vector<WorksheetInfo> Spreadsheet::worksheets() const
{
    std::vector<WorksheetInfo> out;
    if (!session_)
        return out;
    for (const auto &sheet : session_->sheets)
        out.push_back(*sheet);
    return out;
}

std::optional<Worksheet> Spreadsheet::findWorksheet(const QString &title) const
{
    if (!session_)
        return std::nullopt;
    for (const auto &sheet : session_->sheets)
        if (sheet->title == title)
            return Worksheet(session_, sheet);
    return std::nullopt;
}

Worksheet::Worksheet(std::shared_ptr<Spreadsheet::Session> session, std::shared_ptr<WorksheetInfo> info)
    : session_(std::move(session))
    , info_(std::move(info))
{
}

QCoro::Task<std::optional<Json>> Worksheet::readRows() const
{
    auto session = session_;
    const QUrl url = session->url(Spreadsheet::Session::rangePath(a1::quotedTitle(info_->title)),
                                  {{QStringLiteral("majorDimension"), QStringLiteral("ROWS")},
                                   {QStringLiteral("valueRenderOption"), QStringLiteral("UNFORMATTED_VALUE")},
                                   {QStringLiteral("dateTimeRenderOption"), QStringLiteral("SERIAL_NUMBER")}});
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), url);
    const Json &values = valuesOf(answer);
    if (values.size() < 2)
        co_return std::nullopt;

    std::vector<std::string> header;
    for (const Json &cell : values[0])
        header.push_back(a1::cellText(cell));
    Json rows = Json::array();
    if (header.empty())
        co_return rows;
    // With distinct header texts each row is built in one pass; a repeated text keeps its first
    // place and takes the value of its last column, as a map does.
    const bool distinct = std::set<std::string>(header.begin(), header.end()).size() == header.size();
    for (size_t r = 1; r < values.size(); ++r) {
        const Json &cells = values[r];
        Json row = Json::object();
        auto &members = row.get_ref<Json::object_t &>();
        members.reserve(header.size());
        for (size_t c = 0; c < header.size(); ++c) {
            std::string text = c < cells.size() ? a1::cellText(cells[c]) : std::string();
            if (distinct)
                members.push_back({header[c], Json(std::move(text))});
            else
                row[header[c]] = std::move(text);
        }
        rows.push_back(std::move(row));
    }
    co_return rows;
}

QCoro::Task<bool> Worksheet::writeRowByKey(QString key, Json values) const
{
    if (key.isEmpty())
        throw SheetsError(QStringLiteral("the row key is empty"));
    if (!values.is_object() || values.empty())
        throw SheetsError(QStringLiteral("there are no values to write"));

    auto session = session_;
    auto info = info_;
    const QString title = a1::quotedTitle(info->title);
    const QUrl lookup = session->url(
        QStringLiteral("/values:batchGet"),
        {{QStringLiteral("ranges"), title + QStringLiteral("!A:A")},
         {QStringLiteral("ranges"), title + QStringLiteral("!1:1")},
         {QStringLiteral("valueRenderOption"), QStringLiteral("UNFORMATTED_VALUE")}});
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), lookup);
    const auto ranges = answer.find("valueRanges");
    if (ranges == answer.end() || !ranges->is_array() || ranges->size() != 2)
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected answer to a lookup"));

    const Json &column = valuesOf((*ranges)[0]);
    const Json &headerRows = valuesOf((*ranges)[1]);
    QStringList header;
    if (!headerRows.empty())
        for (const Json &cell : headerRows[0])
            header << toQString(a1::cellText(cell));
    while (!header.isEmpty() && header.last().isEmpty())
        header.removeLast();

    int found = -1;
    for (size_t r = 0; r < column.size() && found < 0; ++r)
        if (!column[r].empty() && toQString(a1::cellText(column[r][0])) == key)
            found = int(r);
    if (found == 0)
        throw SheetsError(QStringLiteral("the key \"%1\" is the header of column A").arg(key));
    if (header.isEmpty())
        co_return false;

    const bool newRow = found < 0;
    const int row = newRow ? int(column.size()) + 1 : found + 1;
    Json cells = Json::array();
    if (newRow)
        cells.push_back(a1::enteredKey(key));
    for (qsizetype c = 1; c < header.size(); ++c) {
        const auto value = values.find(header[c].toStdString());
        cells.push_back(value == values.end() ? Json(nullptr) : a1::enteredValue(*value));
    }
    if (cells.empty())
        co_return true; // a header of column A alone: nothing to write

    // The service refuses writes outside the grid: grow it first.
    if (row > info->rowCount) {
        const Json grow = {{"requests",
                            Json::array({{{"appendDimension",
                                           {{"sheetId", info->sheetId},
                                            {"dimension", "ROWS"},
                                            {"length", row - info->rowCount}}}}})}};
        const QUrl batchUpdate = session->url(QStringLiteral(":batchUpdate"));
        co_await session->call(QByteArrayLiteral("POST"), batchUpdate, grow);
        info->rowCount = row;
    }

    const QString range = title + QLatin1Char('!') + (newRow ? QStringLiteral("A") : QStringLiteral("B"))
        + QString::number(row) + QLatin1Char(':') + a1::columnLetters(int(header.size())) + QString::number(row);
    const Json update = {{"range", range.toStdString()}, {"majorDimension", "ROWS"}, {"values", Json::array({cells})}};
    const QUrl target = session->url(Spreadsheet::Session::rangePath(range),
                                     {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")}});
    co_await session->call(QByteArrayLiteral("PUT"), target, update);
    co_return true;
}

SheetsGateway::SheetsGateway(Settings settings, Clock &clock, TransportOptions options, QObject *parent)
    : QObject(parent)
    , settings_(std::move(settings))
    , transport_(clock, options)
{
}

QCoro::Task<Spreadsheet> SheetsGateway::openSpreadsheet(QByteArray keyDocument)
{
    if (settings_.spreadsheetId.isEmpty() || settings_.sheetsEndpoint.isEmpty())
        throw SheetsError(QStringLiteral("the spreadsheet is not configured"));
    if (keyDocument.isEmpty())
        throw SheetsError(QStringLiteral("the service account is not configured"));

    auto session = std::make_shared<Spreadsheet::Session>(Spreadsheet::Session{
        &transport_, ServiceAccount::fromDocument(keyDocument), settings_.sheetsEndpoint, settings_.spreadsheetId, {}});
    const QUrl metadata = session->url(
        {}, {{QStringLiteral("fields"), QStringLiteral("sheets.properties(title,sheetId,gridProperties(rowCount,columnCount))")}});
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), metadata);

    const Json sheets = member(answer, "sheets", Json::array());
    if (!sheets.is_array())
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected list of worksheets"));
    for (const Json &sheet : sheets) {
        const Json properties = member(sheet, "properties", Json::object());
        const Json grid = member(properties, "gridProperties", Json::object());
        const Json title = member(properties, "title", nullptr);
        if (!title.is_string())
            throw SheetsError(QStringLiteral("the spreadsheet service sent a worksheet without a title"));
        const auto number = [](const Json &obj, const char *name) {
            const Json value = member(obj, name, nullptr);
            return value.is_number_integer() ? value.get<int>() : 0;
        };
        session->sheets.push_back(std::make_shared<WorksheetInfo>(WorksheetInfo{
            number(properties, "sheetId"), toQString(title.get<std::string>()), number(grid, "rowCount"),
            number(grid, "columnCount")}));
    }
    co_return Spreadsheet(session);
}

} // namespace kawero
