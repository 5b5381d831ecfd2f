#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sheetsemu {

using Json = nlohmann::ordered_json;

// One sheet (tab) of a spreadsheet. Cells are JSON: string, number, boolean, null (empty)
// or {"formula": "=..."}. rows may be shorter than the grid, and each row shorter than columnCount.
struct SheetData
{
    int sheetId = -1;   // -1: keep the id of the sheet replaced, or take the next free one
    QString title;
    int rowCount = 1000;
    int columnCount = 26;
    Json rows = Json::array();
};

// What to do with a request whose method and path match. Rules are tried in the order added;
// each counts the requests it matches, and the first whose window holds the count acts.
struct FaultRule
{
    enum class Action {
        Status,         // answer `status` with the service's error document (and `message`)
        Delay,          // wait `delayMs`, then serve the request normally
        Drop,           // abort the connection without an answer
        MalformedJson,  // answer 200 with a body that is not JSON
        TruncatedBody,  // serve the request, then send only part of the body and close
        CommitThenDrop, // serve the request (a write is applied and saved), then close unanswered
    };

    QByteArray method;            // empty: any method
    QString path;                 // regular expression searched in the decoded path
    Action action = Action::Status;
    int status = 503;
    QString message;              // empty: the service's usual text for `status`
    int delayMs = 0;              // for every action: wait this long before acting
    int from = 1;                 // first matching request (1-based) the rule acts on
    std::optional<int> to;        // last one (inclusive); none: no end
    std::optional<int> times;     // acts at most this many times; none: no limit
    // In-process only: runs when the rule acts, after the delay and before the action (a test
    // changes the workbook between two requests of a client with it).
    std::function<void()> before;
};

// The service's request quotas, in requests per minute. Reads and writes are counted apart,
// for each account (a service account is one user) and for the project every account of the
// workbook belongs to. The defaults are the service's.
struct Quota
{
    int readsPerUser = 60;
    int writesPerUser = 60;
    int readsPerProject = 300;
    int writesPerProject = 300;
};

struct Stats
{
    qint64 totalRequests = 0;
    std::map<QString, qint64> requests;       // "GET /v4/spreadsheets/{spreadsheetId}" → count
    std::map<QString, qint64> tokenExchanges; // client_email → access tokens issued
    std::map<QString, qint64> reads;          // client_email → API reads the quota counted
    qint64 bytesReceived = 0;
    qint64 bytesSent = 0;                     // on the wire, after gzip
    qint64 quotaRefusals = 0;                 // 429s answered because a quota was exhausted
};

class EmulatorPrivate;

// The spreadsheet service on 127.0.0.1, served on the caller's event loop.
class Emulator : public QObject
{
    Q_OBJECT

public:
    explicit Emulator(QObject *parent = nullptr);
    ~Emulator() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;  // http://127.0.0.1:PORT
    QUrl tokenUrl() const; // http://127.0.0.1:PORT/token

    // The workbook file. loadFile replaces everything held; with a data file set, every change
    // (through the API or these methods) is saved to it at once, atomically.
    bool loadFile(const QString &path, QString *error = nullptr);
    bool saveFile(const QString &path, QString *error = nullptr) const;
    void setDataFile(const QString &path);
    QString dataFile() const;

    bool addAccount(const QString &clientEmail, const QByteArray &publicKeyPem, QString *error = nullptr);
    // Adds the spreadsheet, or retitles an existing one and adds the editors to it.
    void addSpreadsheet(const QString &spreadsheetId, const QString &title, const QStringList &editors = {});
    // Adds the sheet, or replaces the spreadsheet's sheet of the same title.
    bool setSheet(const QString &spreadsheetId, const SheetData &sheet, QString *error = nullptr);
    std::optional<SheetData> sheet(const QString &spreadsheetId, const QString &title) const;
    // The spreadsheet's locale ("id_ID", "en_US"): how typed values are read.
    bool setLocale(const QString &spreadsheetId, const QString &locale);
    bool grant(const QString &spreadsheetId, const QString &clientEmail);

    // Seconds since the epoch, for assertion and token lifetimes and for quota windows.
    // Defaults to the system clock.
    void setClock(std::function<qint64()> nowSeconds);

    // With a quota, API requests over it are refused with the service's 429. Requests count in
    // fixed windows, the clock's whole minutes. nullopt (the default) counts nothing. Either
    // way the counts start afresh.
    void setQuota(std::optional<Quota> quota);

    bool addFault(const FaultRule &rule, QString *error = nullptr); // false: the path is no regex
    void clearFaults();

    Stats stats() const;
    void resetStats();

signals:
    // One line per request served: method, path, status, bytes sent.
    void requestServed(const QString &line);

private:
    std::unique_ptr<EmulatorPrivate> d;
};

} // namespace sheetsemu
