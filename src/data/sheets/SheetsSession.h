#pragma once

#include "data/Json.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/SheetsGateway.h"
#include "data/sheets/SheetsTransport.h"

#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <string>
#include <vector>

// What the gateway's operations share inside the data layer: one opened spreadsheet's client and
// the lookup of a worksheet's keys.
namespace kawero {

// The worksheets of the spreadsheet as last read, shared by every client of one gateway. A title
// asked for and not found marks it stale: the next opening reads it again.
struct WorksheetCatalog {
    std::vector<std::shared_ptr<WorksheetInfo>> sheets;
    bool stale = false;
};

struct Spreadsheet::Session {
    SheetsTransport *transport;
    ServiceAccount account;
    QUrl endpoint;
    QString spreadsheetId;
    std::shared_ptr<WorksheetCatalog> catalog;

    QUrl url(const QString &suffix, const QList<std::pair<QString, QString>> &query = {}) const;
    static QString rangePath(const QString &range);

    // One request with this account's token; a refused token is exchanged again once. Gives the
    // answer's body.
    QCoro::Task<QByteArray> send(QByteArray verb, QUrl target, Json body = nullptr,
                                 SheetsTransport::Retry retry = SheetsTransport::Retry::Always);
    // As send(), giving the body as it came (SheetsTransport::fetch).
    QCoro::Task<AnswerBody> fetch(QByteArray verb, QUrl target, Json body = nullptr,
                                  SheetsTransport::Retry retry = SheetsTransport::Retry::Always);
    // As send(), for an answer that is a JSON object.
    QCoro::Task<Json> call(QByteArray verb, QUrl target, Json body = nullptr,
                           SheetsTransport::Retry retry = SheetsTransport::Retry::Always);
};

// What a lookup of a worksheet's keys finds: the texts of column A and the header row.
struct KeyLookup {
    std::vector<std::string> keys; // column A, row 1 first; "" for an empty cell
    QStringList header;            // without trailing empty cells

    // The 0-based row whose column A holds key, or -1.
    int rowOf(const QString &key) const;
};

// One request for column A and row 1 of the worksheet titled title (quoted for A1).
QCoro::Task<KeyLookup> lookUpKeys(std::shared_ptr<Spreadsheet::Session> session, QString title);

} // namespace kawero
