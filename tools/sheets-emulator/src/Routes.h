#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sheetsemu {

enum class Endpoint {
    Unknown,
    Token,
    SpreadsheetGet,
    SpreadsheetBatchUpdate,
    ValuesGet,
    ValuesBatchGet,
    ValuesUpdate,
    ValuesBatchUpdate,
    ValuesAppend,
};

struct Route
{
    Endpoint endpoint = Endpoint::Unknown;
    QString spreadsheetId;
    QString range; // decoded, for the endpoints that take one in the path
};

// Matches the decoded path segments; a method that does not fit its path is Unknown.
Route matchRoute(const QByteArray &method, const QStringList &segments);

// The counter key: "GET /v4/spreadsheets/{spreadsheetId}/values/{range}".
QString routeTemplate(const QByteArray &method, Endpoint endpoint);

bool changesData(Endpoint endpoint);

} // namespace sheetsemu
