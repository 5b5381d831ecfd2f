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
#include <set>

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

// The columns (0-based, from B on) that values fill, and which of its keys have a column.
struct Columns {
    std::vector<int> filled;
    std::vector<std::string> written;
    std::vector<std::string> noColumn;
};

Columns columnsOf(const QStringList &header, const Json &values)
{
    Columns out;
    for (qsizetype c = 1; c < header.size(); ++c)
        if (values.contains(header[c].toStdString()))
            out.filled.push_back(int(c));
    for (const auto &[key, value] : values.items()) {
        const QString name = toQString(key);
        const bool named = std::find(header.begin() + std::min<qsizetype>(1, header.size()), header.end(), name)
            != header.end();
        (named ? out.written : out.noColumn).push_back(key);
    }
    return out;
}

// Column A and the cells of some columns as they stand at one moment, formulas as formulas: what
// a write puts back where it met another row.
struct Snapshot {
    std::vector<std::string> keys;           // column A, row 1 first
    std::map<int, std::vector<Json>> cells;  // by column, row 1 first

    int rowOf(const std::string &key) const
    {
        const auto it = std::find(keys.begin(), keys.end(), key);
        return it == keys.end() ? -1 : int(it - keys.begin());
    }
    Json cell(int column, int row) const
    {
        const auto it = cells.find(column);
        if (it == cells.end() || row < 0 || std::size_t(row) >= it->second.size())
            return "";
        return it->second[std::size_t(row)];
    }
};

// A column's range, whole: 'sampel'!F:F.
QString columnRange(const QString &title, int column)
{
    const QString letters = a1::columnLetters(column + 1);
    return title + QLatin1Char('!') + letters + QLatin1Char(':') + letters;
}

// Column A and the given columns, in one request.
QCoro::Task<Snapshot> readSnapshot(std::shared_ptr<Spreadsheet::Session> session, QString title,
                                   std::set<int> columns)
{
    QList<std::pair<QString, QString>> query{{QStringLiteral("ranges"), columnRange(title, 0)}};
    for (const int column : columns)
        query.append({QStringLiteral("ranges"), columnRange(title, column)});
    query.append({QStringLiteral("majorDimension"), QStringLiteral("COLUMNS")});
    query.append({QStringLiteral("valueRenderOption"), QStringLiteral("FORMULA")});
    query.append({QStringLiteral("dateTimeRenderOption"), QStringLiteral("SERIAL_NUMBER")});
    const QUrl url = session->url(QStringLiteral("/values:batchGet"), query);
    const Json answer = co_await session->call(QByteArrayLiteral("GET"), url);
    const auto ranges = answer.find("valueRanges");
    if (ranges == answer.end() || !ranges->is_array() || ranges->size() != columns.size() + 1)
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected answer to a lookup"));
    const auto lineOf = [](const Json &range) -> std::vector<Json> {
        const Json &lines = valuesOf(range);
        if (lines.empty())
            return {};
        return std::vector<Json>(lines[0].begin(), lines[0].end());
    };
    Snapshot snapshot;
    for (const Json &cell : lineOf((*ranges)[0]))
        snapshot.keys.push_back(a1::cellText(cell));
    std::size_t i = 1;
    for (const int column : columns)
        snapshot.cells[column] = lineOf((*ranges)[i++]);
    co_return snapshot;
}

// A cell read as a formula, written back USER_ENTERED so that it holds what it held: a formula
// as a formula, a text as that text, a number or a truth value as itself.
Json restoredValue(const Json &cell)
{
    if (cell.is_string()) {
        const std::string &text = cell.get_ref<const std::string &>();
        if (!text.empty() && text.front() == '=')
            return cell;
    }
    return a1::enteredValue(cell);
}

// One row's cells from column A to the last column written: null (left as it is) in column A and
// wherever nothing is written.
Json rowCells(const std::map<int, Json> &cells)
{
    Json row = Json::array();
    const int last = cells.empty() ? 0 : cells.rbegin()->first;
    for (int c = 0; c <= last; ++c) {
        const auto it = cells.find(c);
        row.push_back(it == cells.end() ? Json(nullptr) : it->second);
    }
    return row;
}

// One row written in a batch update: where, what, and (from the answer) whose row it met.
struct Placement {
    int row = 0;                 // 0-based
    std::map<int, Json> cells;   // column -> value as sent
    std::string expected;        // the key the row should hold
    std::string met;             // the key the row held when the service wrote it
};

// Writes every placement in one batch update and reads from the answer whose row each met: the
// service gives back the written cells as they are after the write, column A among them.
QCoro::Task<> place(std::shared_ptr<Spreadsheet::Session> session, QString title, std::vector<Placement> &placements)
{
    Json data = Json::array();
    for (const Placement &p : placements) {
        const Json row = rowCells(p.cells);
        const QString number = QString::number(p.row + 1);
        const QString range = title + QStringLiteral("!A") + number + QLatin1Char(':')
            + a1::columnLetters(int(row.size())) + number;
        data.push_back({{"range", range.toStdString()}, {"values", Json::array({row})}});
    }
    const Json update = {{"valueInputOption", "USER_ENTERED"},
                         {"includeValuesInResponse", true},
                         {"responseValueRenderOption", "FORMULA"},
                         {"data", std::move(data)}};
    const QUrl target = session->url(QStringLiteral("/values:batchUpdate"));
    const Json answer = co_await session->call(QByteArrayLiteral("POST"), target, update);
    const auto responses = answer.find("responses");
    if (responses == answer.end() || !responses->is_array() || responses->size() != placements.size())
        throw SheetsError(QStringLiteral("the spreadsheet service sent an unexpected answer to an update"));
    for (std::size_t i = 0; i < placements.size(); ++i) {
        const Json &response = (*responses)[i];
        const auto data = response.is_object() ? response.find("updatedData") : response.end();
        if (data == response.end())
            throw SheetsError(QStringLiteral("the spreadsheet service sent no values with an update"));
        const Json &lines = valuesOf(*data);
        placements[i].met = lines.empty() || lines[0].empty() ? std::string() : a1::cellText(lines[0][0]);
    }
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


namespace {

// What a keyed write did with each entry, and the error of each that failed.
struct KeyedOutcome {
    std::vector<RowWrite> results;
    std::vector<std::exception_ptr> failures;
};

// What the rows written hold now, by key and column, as sent: put back as it is where a later
// write met one of them.
using Overlay = std::map<std::string, std::map<int, Json>>;

// A row that a write met by mistake, and the columns to put back there as owner had them.
struct Undo {
    int row;
    std::string owner;
    std::vector<int> columns;
};

constexpr int kUndoRounds = 4;

// Puts back the cells of the rows a write met by mistake: each owner's cells as the snapshot shows
// them (or as this write left them in its own rows). The answer shows whose row each put-back met;
// one that met yet another row is undone there in turn, and the owner's row is looked up again.
QCoro::Task<> undo(std::shared_ptr<Spreadsheet::Session> session, QString title, const Snapshot &snapshot,
                   const Overlay &overlay, std::vector<Undo> undos)
{
    const auto valueOf = [&](const std::string &owner, int column) -> Json {
        if (const auto mine = overlay.find(owner); mine != overlay.end())
            if (const auto cell = mine->second.find(column); cell != mine->second.end())
                return cell->second;
        return restoredValue(owner.empty() ? Json("") : snapshot.cell(column, snapshot.rowOf(owner)));
    };
    for (int round = 0; round < kUndoRounds && !undos.empty(); ++round) {
        std::vector<Placement> placements;
        for (const Undo &u : undos) {
            Placement p;
            p.row = u.row;
            p.expected = u.owner;
            for (const int column : u.columns)
                p.cells[column] = valueOf(u.owner, column);
            placements.push_back(std::move(p));
        }
        try {
            co_await place(session, title, placements);
        } catch (const SheetsError &e) {
            qCCritical(lcSheets).noquote() << QStringLiteral("rows of %1 met by a write could not be put back: %2")
                                                  .arg(title, e.message());
            co_return;
        }
        std::vector<Undo> next;
        std::optional<KeyLookup> keys;
        for (std::size_t i = 0; i < placements.size(); ++i) {
            if (placements[i].met == undos[i].owner)
                continue;
            next.push_back({undos[i].row, placements[i].met, undos[i].columns});
            if (!keys)
                keys = co_await lookUpKeys(session, title);
            // A row without a key cannot be looked up again: it is left as it is.
            const int row = undos[i].owner.empty() ? -1 : keys->rowOf(toQString(undos[i].owner));
            if (row > 0)
                next.push_back({row, undos[i].owner, undos[i].columns});
        }
        undos = std::move(next);
    }
    for (const Undo &u : undos)
        qCCritical(lcSheets).noquote()
            << QStringLiteral("row %1 of %2 (key \"%3\") still holds a write meant for another row")
                   .arg(u.row + 1)
                   .arg(title, toQString(u.owner));
}

QCoro::Task<KeyedOutcome> writeKeyed(std::shared_ptr<Spreadsheet::Session> session, QString title,
                                     std::vector<KeyedValues> rows, NewKeys newKeys)
{
    using Outcome = RowWrite::Outcome;
    KeyedOutcome out;
    out.results.resize(rows.size());
    out.failures.resize(rows.size());
    const auto fail = [&](std::size_t i, const SheetsError &error) {
        out.results[i].outcome = Outcome::Failed;
        out.results[i].error = error.message();
        out.failures[i] = std::make_exception_ptr(error);
    };

    std::map<QString, std::size_t> lastOfKey;
    std::vector<bool> usable(rows.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (const std::optional<QString> why = refusal(rows[i].key, rows[i].values))
            fail(i, SheetsError(*why));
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
            fail(i, SheetsError(QStringLiteral("the key \"%1\" is written by a later entry").arg(rows[i].key)));
        else
            todo.push_back(i);
    }
    if (todo.empty())
        co_return out;

    const KeyLookup lookup = co_await lookUpKeys(session, title);
    const QStringList &header = lookup.header;
    std::map<std::size_t, Columns> columns;
    std::vector<std::size_t> remaining;
    std::vector<QString> addedKeys;
    Json newRows = Json::array();
    std::vector<std::size_t> appended;
    for (const std::size_t i : todo) {
        RowWrite &result = out.results[i];
        const int found = lookup.rowOf(rows[i].key);
        if (found == 0) {
            fail(i, SheetsError(headerKeyError(rows[i].key)));
            continue;
        }
        if (header.isEmpty()) {
            result.outcome = Outcome::NotWritten;
            continue;
        }
        Columns named = columnsOf(header, rows[i].values);
        result.written = named.written;
        result.noColumn = named.noColumn;
        if (named.filled.empty()) {
            result.written.clear();
            result.outcome = Outcome::NoColumn;
            continue;
        }
        if (found > 0) {
            columns[i] = std::move(named);
            remaining.push_back(i);
        } else if (newKeys == NewKeys::Refuse) {
            result.outcome = Outcome::NotFound;
        } else {
            std::map<int, Json> cells{{0, a1::enteredKey(rows[i].key)}};
            for (const int column : named.filled)
                cells[column] = a1::enteredValue(rows[i].values[header[column].toStdString()]);
            newRows.push_back(rowCells(cells));
            addedKeys.push_back(rows[i].key);
            appended.push_back(i);
        }
    }

    // The rows that hold their keys are written where column A shows them just before the write
    // (read with the cells the write replaces), and the service's answer tells whose row each met.
    Overlay overlay;
    for (int round = 1; round <= Worksheet::kWriteRounds && !remaining.empty(); ++round) {
        std::set<int> wanted;
        for (const std::size_t i : remaining)
            wanted.insert(columns[i].filled.begin(), columns[i].filled.end());
        Snapshot snapshot;
        try {
            snapshot = co_await readSnapshot(session, title, wanted);
        } catch (const SheetsError &e) {
            for (const std::size_t i : remaining)
                fail(i, e);
            break;
        }

        std::vector<Placement> placements;
        std::vector<std::size_t> placed;
        for (const std::size_t i : remaining) {
            const std::string key = rows[i].key.toStdString();
            const int row = snapshot.rowOf(key);
            if (row <= 0) {
                // Its row went between the lookup and now (or its key is no plain value).
                out.results[i].outcome = Outcome::Moved;
                continue;
            }
            std::map<int, Json> cells;
            for (const int column : columns[i].filled)
                cells[column] = a1::enteredValue(rows[i].values[header[column].toStdString()]);
            placements.push_back({row, std::move(cells), key, {}});
            placed.push_back(i);
        }
        remaining.clear();
        if (placements.empty())
            break;
        try {
            co_await place(session, title, placements);
        } catch (const SheetsError &e) {
            for (const std::size_t i : placed)
                fail(i, e);
            break;
        }
        std::vector<Undo> undos;
        for (std::size_t p = 0; p < placements.size(); ++p) {
            const std::size_t i = placed[p];
            if (placements[p].met == placements[p].expected) {
                out.results[i].outcome = Outcome::Written;
                out.results[i].row = placements[p].row + 1;
                for (const auto &[column, value] : placements[p].cells)
                    overlay[placements[p].expected][column] = value;
                continue;
            }
            qCWarning(lcSheets).noquote()
                << QStringLiteral("rows of %1 moved under a write: row %2, meant for \"%3\", held \"%4\"")
                       .arg(title)
                       .arg(placements[p].row + 1)
                       .arg(rows[i].key, toQString(placements[p].met));
            out.results[i].outcome = Outcome::Moved;
            std::vector<int> written;
            for (const auto &[column, value] : placements[p].cells)
                written.push_back(column);
            undos.push_back({placements[p].row, placements[p].met, std::move(written)});
            remaining.push_back(i);
        }
        if (!undos.empty()) {
            try {
                co_await undo(session, title, snapshot, overlay, std::move(undos));
            } catch (const SheetsError &e) {
                qCCritical(lcSheets).noquote() << QStringLiteral("putting back rows of %1 failed: %2").arg(title, e.message());
            }
        }
    }

    if (!appended.empty()) {
        try {
            // Named before it is awaited: GCC 12 destroys a temporary of a co_await expression twice.
            auto appending = appendRows(session, title, lookup, std::move(addedKeys), std::move(newRows));
            co_await appending;
            for (const std::size_t i : appended)
                out.results[i].outcome = Outcome::Written;
        } catch (const SheetsError &e) {
            for (const std::size_t i : appended)
                fail(i, e);
        }
    }
    for (RowWrite &result : out.results)
        if (result.outcome != Outcome::Written)
            result.written.clear();
    co_return out;
}

} // namespace

QCoro::Task<RowWrite> Worksheet::writeRowByKey(QString key, Json values, NewKeys newKeys) const
{
    if (const std::optional<QString> why = refusal(key, values))
        throw SheetsError(*why);
    std::vector<KeyedValues> rows{{std::move(key), std::move(values)}};
    const QString title = a1::quotedTitle(info_->title);
    KeyedOutcome outcome = co_await writeKeyed(session_, title, std::move(rows), newKeys);
    if (outcome.failures[0])
        std::rethrow_exception(outcome.failures[0]);
    co_return std::move(outcome.results[0]);
}

QCoro::Task<std::vector<RowWrite>> Worksheet::writeRowsByKey(std::vector<KeyedValues> rows, NewKeys newKeys) const
{
    const QString title = a1::quotedTitle(info_->title);
    KeyedOutcome outcome = co_await writeKeyed(session_, title, std::move(rows), newKeys);
    co_return std::move(outcome.results);
}

} // namespace kawero
