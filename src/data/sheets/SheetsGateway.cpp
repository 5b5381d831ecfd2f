#include "data/sheets/SheetsGateway.h"

#include "data/sheets/A1.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsLog.h"
#include "data/sheets/ValueRange.h"

#include <QUrlQuery>

#include <algorithm>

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

    // One request with this account's token; a refused token is exchanged again once. Gives the
    // answer's body.
    QCoro::Task<QByteArray> send(QByteArray verb, QUrl target, Json body = nullptr,
                                 SheetsTransport::Retry retry = SheetsTransport::Retry::Always)
    {
        const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        const QUrl tokenUrl(endpoint.toString(QUrl::StripTrailingSlash) + QStringLiteral("/token"));
        const QUrl exchangeAt = endpoint == Settings::kDefaultEndpoint ? account.tokenUri() : tokenUrl;
        for (int attempt = 1;; ++attempt) {
            const QByteArray token = co_await transport->accessToken(account, exchangeAt);
            try {
                co_return co_await transport->send(verb, target, token, payload, "application/json", retry);
            } catch (const SheetsError &e) {
                if (e.httpStatus() != 401 || attempt > 1)
                    throw;
            }
            transport->forgetToken(account);
        }
    }

    // As send(), for an answer that is a JSON object.
    QCoro::Task<Json> call(QByteArray verb, QUrl target, Json body = nullptr,
                           SheetsTransport::Retry retry = SheetsTransport::Retry::Always)
    {
        const QByteArray answer = co_await send(std::move(verb), std::move(target), std::move(body), retry);
        Json json = Json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            throw SheetsError(QStringLiteral("the spreadsheet service sent an unreadable answer (%1 bytes)")
                                  .arg(answer.size()),
                              0, true);
        co_return json;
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

QCoro::Task<std::optional<RowTable>> Worksheet::readRows() const
{
    auto session = session_;
    const QUrl url = session->url(Spreadsheet::Session::rangePath(a1::quotedTitle(info_->title)),
                                  {{QStringLiteral("majorDimension"), QStringLiteral("ROWS")},
                                   {QStringLiteral("valueRenderOption"), QStringLiteral("UNFORMATTED_VALUE")},
                                   {QStringLiteral("dateTimeRenderOption"), QStringLiteral("SERIAL_NUMBER")}});
    const QByteArray answer = co_await session->send(QByteArrayLiteral("GET"), url);
    co_return rowsFromValueRange(std::string_view(answer.constData(), std::size_t(answer.size())));
}

namespace {

// What a lookup of a worksheet's keys finds: the texts of column A and the header row.
struct KeyLookup {
    std::vector<std::string> keys; // column A, row 1 first; "" for an empty cell
    QStringList header;            // without trailing empty cells

    // The 0-based row whose column A holds key, or -1.
    int rowOf(const QString &key) const
    {
        const std::string wanted = key.toStdString();
        for (std::size_t r = 0; r < keys.size(); ++r)
            if (keys[r] == wanted)
                return int(r);
        return -1;
    }
};

QCoro::Task<KeyLookup> lookUpKeys(std::shared_ptr<Spreadsheet::Session> session, QString title)
{
    const QUrl lookup = session->url(
        QStringLiteral("/values:batchGet"),
        {{QStringLiteral("ranges"), title + QStringLiteral("!A:A")},
         {QStringLiteral("ranges"), title + QStringLiteral("!1:1")},
         {QStringLiteral("valueRenderOption"), QStringLiteral("UNFORMATTED_VALUE")}});
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), lookup);
    const auto ranges = answer.find("valueRanges");
    if (ranges == answer.end() || !ranges->is_array() || ranges->size() != 2)
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected answer to a lookup"));

    KeyLookup found;
    for (const Json &line : valuesOf((*ranges)[0]))
        found.keys.push_back(line.empty() ? std::string() : a1::cellText(line[0]));
    const Json &headerRows = valuesOf((*ranges)[1]);
    if (!headerRows.empty())
        for (const Json &cell : headerRows[0])
            found.header << toQString(a1::cellText(cell));
    while (!found.header.isEmpty() && found.header.last().isEmpty())
        found.header.removeLast();
    co_return found;
}

} // namespace

QCoro::Task<bool> Worksheet::writeRowByKey(QString key, Json values) const
{
    if (key.isEmpty())
        throw SheetsError(QStringLiteral("the row key is empty"));
    if (!values.is_object() || values.empty())
        throw SheetsError(QStringLiteral("there are no values to write"));

    auto session = session_;
    const QString title = a1::quotedTitle(info_->title);
    const KeyLookup lookup = co_await lookUpKeys(session, title);
    const int found = lookup.rowOf(key);
    if (found == 0)
        throw SheetsError(QStringLiteral("the key \"%1\" is the header of column A").arg(key));
    if (lookup.header.isEmpty())
        co_return false;

    Json cells = Json::array();
    if (found < 0)
        cells.push_back(a1::enteredKey(key));
    for (qsizetype c = 1; c < lookup.header.size(); ++c) {
        const auto value = values.find(lookup.header[c].toStdString());
        cells.push_back(value == values.end() ? Json(nullptr) : a1::enteredValue(*value));
    }

    if (found > 0) {
        if (cells.empty())
            co_return true; // a header of column A alone: nothing to write
        const QString row = QString::number(found + 1);
        const QString range = title + QStringLiteral("!B") + row + QLatin1Char(':')
            + a1::columnLetters(int(lookup.header.size())) + row;
        const Json update = {{"range", range.toStdString()}, {"majorDimension", "ROWS"}, {"values", Json::array({cells})}};
        const QUrl target = session->url(Spreadsheet::Session::rangePath(range),
                                         {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")}});
        co_await session->call(QByteArrayLiteral("PUT"), target, update);
        co_return true;
    }

    // A new key: the service appends the row below the worksheet's table, one append after the
    // other, so two phones adding rows at the same moment get a row each, and a row that holds
    // data without a key is never written over. An append whose answer was lost may have been
    // carried out: the key is looked up again before it is tried again, so it is never added twice.
    const QString range = title + QStringLiteral("!A1");
    const QUrl target = session->url(Spreadsheet::Session::rangePath(range) + QStringLiteral(":append"),
                                     {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")},
                                      {QStringLiteral("insertDataOption"), QStringLiteral("INSERT_ROWS")}});
    const Json append = {{"values", Json::array({cells})}};
    for (int attempt = 1;; ++attempt) {
        try {
            co_await session->call(QByteArrayLiteral("POST"), target, append, SheetsTransport::Retry::UnlessMaybeDone);
            co_return true;
        } catch (const SheetsError &e) {
            if (!e.maybeApplied() || attempt >= kAppendTries)
                throw;
            qCInfo(lcSheets).noquote() << QStringLiteral("append of \"%1\" to %2 got no answer (%3); looking it up")
                                              .arg(key, title, e.message());
        }
        const KeyLookup again = co_await lookUpKeys(session, title);
        if (again.rowOf(key) > 0)
            co_return true;
    }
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
