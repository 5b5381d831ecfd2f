#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/Settings.h"
#include "data/sheets/SheetsTransport.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace kawero {

class Clock;
class Worksheet;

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
    // The first worksheet whose title is exactly title, or none.
    std::optional<Worksheet> findWorksheet(const QString &title) const;

    struct Session;

private:
    friend class SheetsGateway;
    explicit Spreadsheet(std::shared_ptr<Session> session);
    std::shared_ptr<Session> session_;
};

// One worksheet of an opened spreadsheet: rows keyed by the header row.
class Worksheet {
public:
    const WorksheetInfo &info() const { return *info_; }

    // Every row below the header, up to the last non-empty one, each reading like a map from
    // header text to cell text ("" where the row is shorter; cells right of the header dropped).
    // None when the worksheet has fewer than two rows; an empty table when its first row is empty.
    // One request. Throws SheetsError.
    QCoro::Task<std::optional<RowTable>> readRows() const;

    // Writes values (header text -> value) into the row whose column A holds key, from column B to
    // the header's end; a header the map lacks keeps its cell. A new key's row is appended below
    // the worksheet's table, key in column A. False when the worksheet or its header row is empty.
    // Two requests, whether the key exists or not. Every value reads back as the text written.
    // Throws SheetsError for an empty key or map, a key equal to the header of column A, or a
    // failed request.
    QCoro::Task<bool> writeRowByKey(QString key, Json values) const;

    // An append whose answer was lost is looked up and tried again at most this often in all.
    static constexpr int kAppendTries = 3;

private:
    friend class Spreadsheet;
    Worksheet(std::shared_ptr<Spreadsheet::Session> session, std::shared_ptr<WorksheetInfo> info);
    std::shared_ptr<Spreadsheet::Session> session_;
    std::shared_ptr<WorksheetInfo> info_;
};

// The spreadsheet service as the app uses it. Each operation opens its own client with one key
// document; tokens are shared per account through the transport.
class SheetsGateway : public QObject {
    Q_OBJECT
public:
    SheetsGateway(Settings settings, Clock &clock, TransportOptions options = {}, QObject *parent = nullptr);

    const Settings &settings() const { return settings_; }

    // Opens the configured spreadsheet with the given key document and reads its worksheets.
    // Throws SheetsError.
    QCoro::Task<Spreadsheet> openSpreadsheet(QByteArray keyDocument);

    SheetsTransport &transport() { return transport_; }

private:
    Settings settings_;
    SheetsTransport transport_;
};

} // namespace kawero
