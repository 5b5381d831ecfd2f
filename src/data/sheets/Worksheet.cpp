// One worksheet of an opened spreadsheet: its rows read whole, and rows written by their key (one
// with writeRowByKey, many in one go with writeRowsByKey) after a lookup of column A and the header.
#include "data/Offload.h"
#include "data/sheets/A1.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsLog.h"
#include "data/sheets/SheetsSession.h"
#include "data/sheets/ValueRange.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace kawero {

namespace {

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

// The cells a row gets from values, from column B to the header's end (null leaves a cell as it
// is); a new key's row starts with the key for column A.
Json rowCells(const KeyLookup &lookup, const Json &values, const QString *newKey)
{
    Json cells = Json::array();
    if (newKey)
        cells.push_back(a1::enteredKey(*newKey));
    for (qsizetype c = 1; c < lookup.header.size(); ++c) {
        const auto value = values.find(lookup.header[c].toStdString());
        cells.push_back(value == values.end() ? Json(nullptr) : a1::enteredValue(*value));
    }
    return cells;
}

// Row number (1-based) as the range of its cells from column B to the header's end.
QString rowRange(const QString &title, const KeyLookup &lookup, int row)
{
    const QString number = QString::number(row + 1);
    return title + QStringLiteral("!B") + number + QLatin1Char(':') + a1::columnLetters(int(lookup.header.size()))
        + number;
}

// Why values cannot be written under key at all, or nothing when they can.
std::optional<QString> refusal(const QString &key, const Json &values)
{
    if (key.isEmpty())
        return QStringLiteral("the row key is empty");
    if (!values.is_object() || values.empty())
        return QStringLiteral("there are no values to write");
    return std::nullopt;
}

QString headerKeyError(const QString &key)
{
    return QStringLiteral("the key \"%1\" is the header of column A").arg(key);
}

// What writing values under key takes, once the worksheet's keys are known.
struct RowPlan {
    enum Kind {
        HeaderKey, // the key is column A's header: refused
        NoHeader,  // the worksheet has no header row: not written
        Nothing,   // a header of column A alone: nothing to write
        Update,    // cells for the key's row
        Append,    // a new row, its key first
    };
    Kind kind;
    int row = -1;
    Json cells;
};

RowPlan planRow(const KeyLookup &lookup, const QString &key, const Json &values)
{
    const int found = lookup.rowOf(key);
    if (found == 0)
        return {RowPlan::HeaderKey, -1, {}};
    if (lookup.header.isEmpty())
        return {RowPlan::NoHeader, -1, {}};
    if (found < 0)
        return {RowPlan::Append, -1, rowCells(lookup, values, &key)};
    Json cells = rowCells(lookup, values, nullptr);
    if (cells.empty())
        return {RowPlan::Nothing, -1, {}};
    return {RowPlan::Update, found, std::move(cells)};
}

// Where the rows of new keys are appended from: column A, from the last row whose key the lookup
// found down to the end of the grid (from row 2 when column A holds nothing, so that the header
// row is never written). The service appends below the table that holds that row, from column A,
// and includes the rows added to it since the lookup. A row whose key was cleared but which still
// holds data touches the table and belongs to it, so the new rows go below it; an emptied row
// higher up ends a table above the range and is never filled. The range starts on a row that
// holds a key, inside the grid; the grid grows for the rows written past its end.
QString appendRange(const QString &title, const KeyLookup &lookup)
{
    const int from = lookup.keys.empty() ? 2 : int(lookup.keys.size());
    return title + QStringLiteral("!A") + QString::number(from) + QStringLiteral(":A");
}

// Appends the rows of new keys below the last row of the lookup, in one request. They are written
// over empty cells (OVERWRITE): no row is inserted, so no existing row moves, and the row numbers
// another phone looked up for its batch update stay right. The service appends one request after
// the other, and each finds the rows added before it in its table, so two phones adding rows at
// the same moment get rows of their own. An append whose answer was lost may have been carried
// out: the keys are looked up again and only the rows whose key is still missing are tried again,
// below the rows found then, so no key is ever added twice.
QCoro::Task<> appendRows(std::shared_ptr<Spreadsheet::Session> session, QString title, KeyLookup lookup,
                         std::vector<QString> keys, Json rows)
{
    for (int attempt = 1;; ++attempt) {
        const QUrl target = session->url(
            Spreadsheet::Session::rangePath(appendRange(title, lookup)) + QStringLiteral(":append"),
            {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")},
             {QStringLiteral("insertDataOption"), QStringLiteral("OVERWRITE")}});
        const Json append = {{"values", rows}};
        try {
            co_await session->call(QByteArrayLiteral("POST"), target, append, SheetsTransport::Retry::UnlessMaybeDone);
            co_return;
        } catch (const SheetsError &e) {
            if (!e.maybeApplied() || attempt >= Worksheet::kAppendTries)
                throw;
            qCInfo(lcSheets).noquote() << QStringLiteral("append of %1 row(s) to %2 got no answer (%3); looking it up")
                                              .arg(keys.size())
                                              .arg(title, e.message());
        }
        lookup = co_await lookUpKeys(session, title);
        std::vector<QString> missingKeys;
        Json missingRows = Json::array();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (lookup.rowOf(keys[i]) <= 0) {
                missingKeys.push_back(keys[i]);
                missingRows.push_back(rows[i]);
            }
        if (missingKeys.empty())
            co_return;
        keys = std::move(missingKeys);
        rows = std::move(missingRows);
    }
}

// A values answer read into a table on a worker thread, or why it could not be.
struct ParsedRows {
    std::optional<RowTable> rows;
    std::exception_ptr error;
};

} // namespace

int KeyLookup::rowOf(const QString &key) const
{
    const std::string wanted = key.toStdString();
    for (std::size_t r = 0; r < keys.size(); ++r)
        if (keys[r] == wanted)
            return int(r);
    return -1;
}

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
                                   {QStringLiteral("dateTimeRenderOption"), QStringLiteral("SERIAL_NUMBER")},
                                   {QStringLiteral("prettyPrint"), QStringLiteral("false")}});
    AnswerBody answer = co_await session->fetch(QByteArrayLiteral("GET"), url);
    // A regency's households are tens of megabytes of JSON: the answer is inflated and read into
    // the table piece by piece, away from the user-interface thread, and let go there.
    auto parsing = offload(session->transport, [answer = std::move(answer)]() mutable {
        auto parsed = std::make_shared<ParsedRows>();
        try {
            parsed->rows = rowsFromAnswer(std::move(answer));
        } catch (const SheetsError &) {
            parsed->error = std::current_exception();
        } catch (const std::exception &e) {
            parsed->error = std::make_exception_ptr(SheetsError(QString::fromUtf8(e.what())));
        }
        return parsed;
    });
    const std::shared_ptr<ParsedRows> parsed = co_await parsing;
    if (parsed->error)
        std::rethrow_exception(parsed->error);
    co_return std::move(parsed->rows);
}


QCoro::Task<bool> Worksheet::writeRowByKey(QString key, Json values) const
{
    if (const std::optional<QString> why = refusal(key, values))
        throw SheetsError(*why);

    auto session = session_;
    const QString title = a1::quotedTitle(info_->title);
    const KeyLookup lookup = co_await lookUpKeys(session, title);
    RowPlan plan = planRow(lookup, key, values);
    if (plan.kind == RowPlan::HeaderKey)
        throw SheetsError(headerKeyError(key));
    if (plan.kind == RowPlan::NoHeader)
        co_return false;
    if (plan.kind == RowPlan::Nothing)
        co_return true;
    if (plan.kind == RowPlan::Append) {
        std::vector<QString> keys{key};
        Json rows = Json::array();
        rows.push_back(std::move(plan.cells));
        co_await appendRows(session, title, lookup, std::move(keys), std::move(rows));
        co_return true;
    }
    const QString range = rowRange(title, lookup, plan.row);
    const Json update = {{"range", range.toStdString()}, {"majorDimension", "ROWS"}, {"values", Json::array({plan.cells})}};
    const QUrl target = session->url(Spreadsheet::Session::rangePath(range),
                                     {{QStringLiteral("valueInputOption"), QStringLiteral("USER_ENTERED")}});
    co_await session->call(QByteArrayLiteral("PUT"), target, update);
    co_return true;
}

QCoro::Task<std::vector<RowWrite>> Worksheet::writeRowsByKey(std::vector<KeyedValues> rows) const
{
    using Outcome = RowWrite::Outcome;
    std::vector<RowWrite> results(rows.size());
    const auto fail = [&](std::size_t i, const QString &why) { results[i] = {Outcome::Failed, why}; };

    std::map<QString, std::size_t> lastOfKey;
    std::vector<bool> usable(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const std::optional<QString> why = refusal(rows[i].key, rows[i].values))
            fail(i, *why);
        else {
            usable[i] = true;
            lastOfKey[rows[i].key] = i;
        }
    }
    std::vector<std::size_t> todo;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!usable[i])
            continue;
        if (lastOfKey[rows[i].key] != i)
            fail(i, QStringLiteral("the key \"%1\" is written by a later entry").arg(rows[i].key));
        else
            todo.push_back(i);
    }
    if (todo.empty())
        co_return results;

    auto session = session_;
    const QString title = a1::quotedTitle(info_->title);
    const KeyLookup lookup = co_await lookUpKeys(session, title);

    Json data = Json::array();
    std::vector<std::size_t> updated;
    std::vector<QString> newKeys;
    Json newRows = Json::array();
    std::vector<std::size_t> appended;
    for (const std::size_t i : todo) {
        const QString &key = rows[i].key;
        RowPlan plan = planRow(lookup, key, rows[i].values);
        switch (plan.kind) {
        case RowPlan::HeaderKey:
            fail(i, headerKeyError(key));
            break;
        case RowPlan::NoHeader:
            results[i] = {Outcome::NotWritten, {}};
            break;
        case RowPlan::Nothing:
            results[i] = {Outcome::Written, {}};
            break;
        case RowPlan::Update:
            data.push_back({{"range", rowRange(title, lookup, plan.row).toStdString()},
                            {"values", Json::array({std::move(plan.cells)})}});
            updated.push_back(i);
            break;
        case RowPlan::Append:
            newRows.push_back(std::move(plan.cells));
            newKeys.push_back(key);
            appended.push_back(i);
            break;
        }
    }

    const auto settle = [&](const std::vector<std::size_t> &which, const SheetsError *error) {
        for (const std::size_t i : which)
            results[i] = error ? RowWrite{Outcome::Failed, error->message()} : RowWrite{Outcome::Written, {}};
    };
    if (!updated.empty()) {
        const Json update = {{"valueInputOption", "USER_ENTERED"}, {"data", std::move(data)}};
        const QUrl target = session->url(QStringLiteral("/values:batchUpdate"));
        try {
            co_await session->call(QByteArrayLiteral("POST"), target, update);
            settle(updated, nullptr);
        } catch (const SheetsError &e) {
            settle(updated, &e);
        }
    }
    if (!appended.empty()) {
        try {
            co_await appendRows(session, title, lookup, std::move(newKeys), std::move(newRows));
            settle(appended, nullptr);
        } catch (const SheetsError &e) {
            settle(appended, &e);
        }
    }
    co_return results;
}

} // namespace kawero
