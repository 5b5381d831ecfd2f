/*
 * Opens the configured spreadsheet and finds worksheets in it, as coroutines over one transport.
 * openSpreadsheet parses a key document, gets the list of worksheets and puts both into a Session,
 * which the Spreadsheet and its Worksheets share and which builds and sends their requests. The
 * gateway keeps that list between openings; a title not found marks it stale, and the next opening
 * reads it again. Sessions point at the gateway's own transport, so the gateway must outlive the
 * work done through them.
 */
#include "data/sheets/SheetsGateway.h"

#include "data/Offload.h"
#include "data/sheets/A1.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsSession.h"

#include <QUrlQuery>

#include <exception>

namespace kawero {

QUrl Spreadsheet::Session::url(const QString &suffix, const QList<std::pair<QString, QString>> &query) const
{
    QUrl u(endpoint.toString(QUrl::StripTrailingSlash) + QStringLiteral("/v4/spreadsheets/")
               + QString::fromLatin1(QUrl::toPercentEncoding(spreadsheetId)) + suffix,
           QUrl::StrictMode);
    if (!query.isEmpty()) {
        // Values are encoded before QUrlQuery sees them, because it leaves a '+' as it is and a
        // server may read that as a blank; this way it goes out as %2B. Keys are added as they
        // are, so they must be plain names.
        QUrlQuery q;
        for (const auto &[key, value] : query)
            q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        u.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return u;
}

// Encoding the whole range keeps it one path segment: a '/' in a worksheet title becomes %2F, and
// "A1:B2" becomes "A1%3AB2".
QString Spreadsheet::Session::rangePath(const QString &range)
{
    return QStringLiteral("/values/") + QString::fromLatin1(QUrl::toPercentEncoding(range));
}

QCoro::Task<QByteArray> Spreadsheet::Session::send(QByteArray verb, QUrl target, Json body,
                                                    SheetsTransport::Retry retry)
{
    AnswerBody answer = co_await fetch(std::move(verb), std::move(target), std::move(body), retry);
    co_return co_await transport->whole(std::move(answer));
}

// Sends one request with the account's token and, when the answer is 401, once more with a new
// token. Any other error, or a second 401, goes to the caller. A failure to get a token lies
// outside the try and is not repeated here.
QCoro::Task<AnswerBody> Spreadsheet::Session::fetch(QByteArray verb, QUrl target, Json body,
                                                     SheetsTransport::Retry retry)
{
    // A null body means no payload at all, not the text "null".
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    const QUrl tokenUrl(endpoint.toString(QUrl::StripTrailingSlash) + QStringLiteral("/token"));
    // With an endpoint other than the default, tokens come from its own /token address, so a local
    // emulator serves the whole exchange and the key document's token_uri is not contacted.
    const QUrl exchangeAt = endpoint == Settings::kDefaultEndpoint ? account.tokenUri() : tokenUrl;
    for (int attempt = 1;; ++attempt) {
        const QByteArray token = co_await transport->accessToken(account, exchangeAt);
        try {
            co_return co_await transport->fetch(verb, target, token, payload, "application/json", retry);
        } catch (const SheetsError &e) {
            if (e.httpStatus() != 401 || attempt > 1)
                throw;
        }
        // Without this the next round could be handed the refused token again. Verb, target and
        // payload are not moved into the transport above, since this second round needs them.
        transport->forgetToken(account);
    }
}

QCoro::Task<Json> Spreadsheet::Session::call(QByteArray verb, QUrl target, Json body, SheetsTransport::Retry retry)
{
    const QByteArray answer = co_await send(std::move(verb), std::move(target), std::move(body), retry);
    co_return SheetsTransport::jsonObject(answer);
}

namespace {

// obj[name], or fallback when obj is no map or has no such member.
Json member(const Json &obj, const char *name, const Json &fallback)
{
    if (!obj.is_object())
        return fallback;
    const auto it = obj.find(name);
    return it == obj.end() ? fallback : *it;
}


} // namespace

Spreadsheet::Spreadsheet(std::shared_ptr<Session> session)
    : session_(std::move(session))
{
}

// Gives copies, so the caller's list does not change with the catalog. A default-made Spreadsheet
// has no session and gives an empty list.
std::vector<WorksheetInfo> Spreadsheet::worksheets() const
{
    std::vector<WorksheetInfo> out;
    if (!session_)
        return out;
    for (const auto &sheet : session_->catalog->sheets)
        out.push_back(*sheet);
    return out;
}

std::optional<Worksheet> Spreadsheet::findWorksheet(const QString &title) const
{
    if (!session_)
        return std::nullopt;
    for (const auto &sheet : session_->catalog->sheets)
        if (sheet->title == title)
            return Worksheet(session_, sheet);
    // The catalog is shared with the gateway, so the mark is seen there and makes the next
    // catalog() read the list again; this Spreadsheet keeps the list it has.
    session_->catalog->stale = true;
    return std::nullopt;
}

// State shared by the caller that reads the list and those that wait for it. Once done is true,
// either catalog or error is set.
struct SheetsGateway::CatalogRead {
    bool done = false;
    std::shared_ptr<WorksheetCatalog> catalog;
    std::exception_ptr error;
    Waiters settled;
};

SheetsGateway::SheetsGateway(Settings settings, Clock &clock, TransportOptions options, QObject *parent)
    : QObject(parent)
    , settings_(std::move(settings))
    , transport_(clock, options)
{
}

QCoro::Task<std::shared_ptr<WorksheetCatalog>> SheetsGateway::readCatalog(ServiceAccount account)
{
    // This session serves one request only and has no catalog, as that is what is being read.
    auto session = std::make_shared<Spreadsheet::Session>(Spreadsheet::Session{
        &transport_, std::move(account), settings_.sheetsEndpoint, settings_.spreadsheetId, nullptr});
    // The field mask keeps the answer to titles, ids and grid sizes, without any cell contents.
    const QUrl metadata = session->url(
        {}, {{QStringLiteral("fields"), QStringLiteral("sheets.properties(title,sheetId,gridProperties(rowCount,columnCount))")}});
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), metadata);

    const Json sheets = member(answer, "sheets", Json::array());
    if (!sheets.is_array())
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected list of worksheets"));
    auto catalog = std::make_shared<WorksheetCatalog>();
    for (const Json &sheet : sheets) {
        const Json properties = member(sheet, "properties", Json::object());
        const Json grid = member(properties, "gridProperties", Json::object());
        const Json title = member(properties, "title", nullptr);
        if (!title.is_string())
            throw SheetsError(QStringLiteral("the spreadsheet service sent a worksheet without a title"));
        // A number that is absent or not an integer counts as 0; only a missing title fails the
        // whole read.
        const auto number = [](const Json &obj, const char *name) {
            const Json value = member(obj, name, nullptr);
            return value.is_number_integer() ? value.get<int>() : 0;
        };
        catalog->sheets.push_back(std::make_shared<WorksheetInfo>(WorksheetInfo{
            number(properties, "sheetId"), toQString(title.get<std::string>()), number(grid, "rowCount"),
            number(grid, "columnCount")}));
    }
    co_return catalog;
}

QCoro::Task<std::shared_ptr<WorksheetCatalog>> SheetsGateway::catalog(const ServiceAccount &account)
{
    // The kept list serves every account, whichever one read it. Only the reads under way are kept
    // apart by email.
    if (catalog_ && !catalog_->stale)
        co_return std::shared_ptr<WorksheetCatalog>(catalog_);

    const QString email = account.clientEmail();
    // The lookup adds an empty entry when there is none, so a null pointer means this caller is
    // the one to read. The local shared_ptr keeps the state alive after the entry is erased.
    std::shared_ptr<CatalogRead> read = reading_[email];
    if (!read) {
        read = std::make_shared<CatalogRead>();
        reading_[email] = read;
        try {
            read->catalog = co_await readCatalog(account);
            catalog_ = read->catalog;
        } catch (const OwnerGone &) {
            // This path leaves without touching reading_, catalog_ or the waiting callers.
            throw;
        } catch (...) {
            read->error = std::current_exception();
        }
        // The order matters: done is set and the entry erased before the waiters resume, so one
        // that asks again starts a new read and does not join the finished one. A failure is
        // therefore not kept either; the next call tries anew.
        read->done = true;
        reading_.erase(email);
        read->settled.resumeAll();
    }
    // The caller that did the reading finds done set and goes on; the others wait here and then
    // get the same catalog or the same error.
    if (!read->done)
        co_await read->settled.wait();
    if (read->error)
        std::rethrow_exception(read->error);
    co_return std::shared_ptr<WorksheetCatalog>(read->catalog);
}

QCoro::Task<Spreadsheet> SheetsGateway::openSpreadsheet(QByteArray keyDocument)
{
    if (settings_.spreadsheetId.isEmpty() || settings_.sheetsEndpoint.isEmpty())
        throw SheetsError(SheetsError::Cause::Setup, QStringLiteral("the spreadsheet is not configured"));
    if (keyDocument.isEmpty())
        throw SheetsError(SheetsError::Cause::Setup, QStringLiteral("the service account is not configured"));

    // Parsed before any request, so a bad document fails without network traffic. The account is
    // moved into the session only after catalog(), which holds it by reference, has finished.
    ServiceAccount account = ServiceAccount::fromDocument(keyDocument);
    std::shared_ptr<WorksheetCatalog> sheets = co_await catalog(account);
    co_return Spreadsheet(std::make_shared<Spreadsheet::Session>(Spreadsheet::Session{
        &transport_, std::move(account), settings_.sheetsEndpoint, settings_.spreadsheetId, std::move(sheets)}));
}

QCoro::Task<std::optional<Worksheet>> SheetsGateway::openWorksheet(WorksheetUse use)
{
    const QByteArray keyDocument = settings_.keyDocument(use.account);
    // Remembered before opening, to tell a list kept from earlier from one read just now. If the
    // opening itself read the list, the pointers differ and a missing title is final, without a
    // second read.
    const std::shared_ptr<WorksheetCatalog> before = catalog_;
    const Spreadsheet opened = co_await openSpreadsheet(keyDocument);
    std::optional<Worksheet> sheet = opened.findWorksheet(use.title);
    // A list kept from before may be older than the worksheet: read it again once.
    if (!sheet && before && opened.session_->catalog == before) {
        // The failed search above marked the list stale, so this opening reads it anew.
        const Spreadsheet again = co_await openSpreadsheet(keyDocument);
        sheet = again.findWorksheet(use.title);
    }
    co_return sheet;
}

QCoro::Task<Worksheet> SheetsGateway::requireWorksheet(WorksheetUse use)
{
    std::optional<Worksheet> sheet = co_await openWorksheet(use);
    if (!sheet)
        throw SheetsError::aboutWorksheet(SheetsError::Cause::WorksheetMissing, use.title);
    co_return std::move(*sheet);
}

QCoro::Task<RowTable> SheetsGateway::readWorksheet(WorksheetUse use)
{
    const Worksheet sheet = co_await requireWorksheet(use);
    std::optional<RowTable> rows = co_await sheet.readRows();
    // None stands for fewer than two rows, which callers here get as an error with cause
    // WorksheetEmpty.
    if (!rows)
        throw SheetsError::aboutWorksheet(SheetsError::Cause::WorksheetEmpty, use.title);
    co_return std::move(*rows);
}

} // namespace kawero
