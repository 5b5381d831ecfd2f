#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/Settings.h"
#include "data/sheets/SheetsTransport.h"
#include "data/sheets/Worksheets.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kawero {

class Clock;
class Worksheet;
struct WorksheetCatalog;

struct WorksheetInfo {
    int sheetId = 0;
    QString title;
    int rowCount = 0;
    int columnCount = 0;
};

// One opened spreadsheet, reached with one service account.
class Spreadsheet {
public:
    Spreadsheet() = default; // no spreadsheet: what an operation holds before it opens one
    std::vector<WorksheetInfo> worksheets() const;
    // The first worksheet whose title is exactly title, or none (and the gateway reads the list of
    // worksheets again at the next opening).
    std::optional<Worksheet> findWorksheet(const QString &title) const;

    struct Session;

private:
    friend class SheetsGateway;
    explicit Spreadsheet(std::shared_ptr<Session> session);
    std::shared_ptr<Session> session_;
};

// One row to write by its key (the text in column A), as writeRowByKey writes it.
struct KeyedValues {
    QString key;
    Json values; // header text -> value
};

// How one keyed row write ended.
struct RowWrite {
    enum class Outcome {
        Written,    // the service confirmed the values in the key's own row
        NotWritten, // the worksheet or its header row is empty
        NoColumn,   // no value has a column in the header: nothing would change
        NotFound,   // no row holds the key, and the write adds none
        Moved,      // rows kept moving under the write: it stands in no row, and no other row keeps
                    // anything of it
        Failed,     // refused, or its request failed: error says why
    };
    Outcome outcome = Outcome::Failed;
    QString error{};
    int row = 0;                          // the row written (1-based), when Written
    std::vector<std::string> written{};   // the keys of the values written, in the map's order
    std::vector<std::string> noColumn{};  // the keys of the values no header names, in the map's order

    explicit operator bool() const { return outcome == Outcome::Written; }
};

// Whether a key that no row holds gets a row of its own.
enum class NewKeys { Append, Refuse };

// One worksheet of an opened spreadsheet: rows keyed by the header row.
class Worksheet {
public:
    const WorksheetInfo &info() const { return *info_; }

    // Every row below the header, up to the last non-empty one, each reading like a map from
    // header text to cell text ("" where the row is shorter; cells right of the header dropped).
    // None when the worksheet has fewer than two rows; an empty table when its first row is empty.
    // One request. Throws SheetsError.
    QCoro::Task<std::optional<RowTable>> readRows() const;

    // Writes values (header text -> value) into the row whose column A holds key, from column B on;
    // a header the map lacks keeps its cell, and the result names the keys no header names. A new
    // key's row is appended below the last row with a key (and below the rows other phones added
    // since), key in column A, without moving any row; with NewKeys::Refuse it is NotFound.
    // The write lands in the key's own row even while people sort, insert or delete rows: the
    // service's answer shows the key the written row holds, and a write that met another row is
    // undone there (its cells as they were just before) and tried again, or ends Moved. Three
    // requests for a key that has its row (the lookup of column A and the header, column A again
    // with the cells to be written, the update); two for a new key (the lookup, the append); a
    // write that met another row takes more. Every value reads back as the text written. Throws
    // SheetsError for an empty key or map, a key equal to the header of column A, or a failed
    // request.
    QCoro::Task<RowWrite> writeRowByKey(QString key, Json values, NewKeys newKeys = NewKeys::Append) const;

    // Writes each row as writeRowByKey would, in the same requests for all of them (and one append
    // of the new keys' rows in their order). A key given twice is written once, with its last
    // values (the earlier entries fail), so two entries never land in one row. The outcome of
    // each entry, in order. Throws SheetsError only when the lookup fails: then nothing was
    // written.
    QCoro::Task<std::vector<RowWrite>> writeRowsByKey(std::vector<KeyedValues> rows,
                                                      NewKeys newKeys = NewKeys::Append) const;

    // An append whose answer was lost is looked up and tried again at most this often in all.
    static constexpr int kAppendTries = 3;
    // Rows moved under a write: it is tried again at most this often in all.
    static constexpr int kWriteRounds = 2;

private:
    friend class Spreadsheet;
    Worksheet(std::shared_ptr<Spreadsheet::Session> session, std::shared_ptr<WorksheetInfo> info);
    std::shared_ptr<Spreadsheet::Session> session_;
    std::shared_ptr<WorksheetInfo> info_;
};

// A condition on a row: its cell under header (the last column of that header text) is exactly text.
struct CellEquals {
    std::string header;
    std::string text;
};

// The rows of one worksheet that meet every condition: an officer's share.
struct ShareQuery {
    QString title;
    std::vector<CellEquals> conditions;
};

// What a share read gave for one worksheet: rows, or the error that failed it.
struct ShareResult {
    std::optional<RowTable> rows;
    std::exception_ptr error;
    // The rows are the whole worksheet (no condition asks for a text, a condition's column is
    // missing, the rows kept moving, or the conditions' columns hold nothing below the header): the
    // caller filters them.
    bool whole = false;

    // The rows, moved out (once), or rethrows the error.
    RowTable take();
};

// The spreadsheet service as the app uses it. Each operation opens its own client with one key
// document; tokens are shared per account through the transport.
class SheetsGateway : public QObject {
    Q_OBJECT
public:
    SheetsGateway(Settings settings, Clock &clock, TransportOptions options = {}, QObject *parent = nullptr);

    const Settings &settings() const { return settings_; }

    // Opens the configured spreadsheet with the given key document. Its list of worksheets is
    // read once and kept for the app's lifetime (one request, shared by clients opening at the
    // same moment); it is read again only after a worksheet asked for was not found in it.
    // Throws SheetsError.
    QCoro::Task<Spreadsheet> openSpreadsheet(QByteArray keyDocument);
    // Opens the spreadsheet with the use's account and finds the worksheet titled exactly as the
    // use says; when the kept list lacks it, the list is read again once. None when the
    // spreadsheet has no such worksheet. Throws SheetsError.
    QCoro::Task<std::optional<Worksheet>> openWorksheet(WorksheetUse use);
    // openWorksheet, where a worksheet that is not there is a failure like any other: throws
    // SheetsError.
    QCoro::Task<Worksheet> requireWorksheet(WorksheetUse use);
    // The rows of the use's worksheet. A worksheet that is not there, or has fewer than two rows,
    // is a failure like any other: throws SheetsError.
    QCoro::Task<RowTable> readWorksheet(WorksheetUse use);

    // The rows of each query's worksheet that meet its conditions, as readRows gives them (header
    // and cells; rows in worksheet order), read with account in two requests for all queries
    // together: the header and the key and condition columns first, then the rows that meet the
    // conditions, as runs of consecutive rows. Every row read must still hold the key (column A)
    // and the condition texts found for it; when rows moved in between, the share is read again,
    // then the worksheet is read whole. A worksheet is read whole as well when a condition's column
    // is missing, when the conditions' columns hold nothing below the header, or when no condition
    // asks for a non-empty text (a query without conditions: a whole read that shares the request
    // of the rows); whole rows are for the caller to filter. No row meeting the conditions gives
    // the header alone. Each query fails apart (its worksheet missing, or read whole with fewer
    // than two rows); a failed request fails the queries that were in it.
    // The header of each worksheet is kept for the app's lifetime, so that the first request reads
    // the condition columns where they are; when it did not know them (or they moved), it is
    // followed by one more request for them.
    QCoro::Task<std::vector<ShareResult>> readShares(Account account, std::vector<ShareQuery> queries);
    // readShares of one query; throws SheetsError where its result holds an error.
    QCoro::Task<RowTable> readShare(Account account, ShareQuery query);
    // The rows of the use's worksheet that meet conditions (every row when there are none), read
    // in one readShares with every other read asked for this way on the same account before the
    // event loop turns again: loaders started together share the requests. A query asked twice
    // in that time is read once. The result as readShares gives it.
    QCoro::Task<ShareResult> readShareTogether(WorksheetUse use, std::vector<CellEquals> conditions = {});
    // The header of the worksheet titled title as rows hold it (rows kept from an earlier read):
    // the next share read looks for the condition columns there first.
    void rememberHeader(const QString &title, const RowTable &rows);
    // Rows of the worksheet titled title that are held (on screen) while they are: the rows of the
    // next share read that equal one of them share its bytes instead of being held twice.
    void rememberRows(const QString &title, std::weak_ptr<const RowTable> rows);

    SheetsTransport &transport() { return transport_; }

private:
    // The kept list of worksheets, read with account when there is none or it is stale.
    QCoro::Task<std::shared_ptr<WorksheetCatalog>> catalog(const ServiceAccount &account);
    QCoro::Task<std::shared_ptr<WorksheetCatalog>> readCatalog(ServiceAccount account);
    // Reads the queries gathered for account.
    QCoro::Task<> readGathered(Account account);

    // One reading of the list, awaited by every client of the same account that asks meanwhile
    // (an account that cannot read it fails only its own clients).
    struct CatalogRead;
    // The share reads asked for on one account in this turn of the event loop.
    struct Gathering;

    Settings settings_;
    SheetsTransport transport_;
    std::shared_ptr<WorksheetCatalog> catalog_;
    std::map<QString, std::shared_ptr<CatalogRead>> reading_; // by client email
    std::map<QString, std::vector<std::string>> headers_;      // by worksheet title, as last read
    std::map<QString, std::weak_ptr<const RowTable>> held_;    // by worksheet title
    std::map<Account, std::shared_ptr<Gathering>> gathering_;
};

} // namespace kawero
