#include "Routes.h"

namespace sheetsemu {
namespace {

struct Shape
{
    Endpoint endpoint;
    const char *method;
    const char *path;
};

constexpr Shape kShapes[] = {
    {Endpoint::Token, "POST", "/token"},
    {Endpoint::SpreadsheetGet, "GET", "/v4/spreadsheets/{spreadsheetId}"},
    {Endpoint::SpreadsheetBatchUpdate, "POST", "/v4/spreadsheets/{spreadsheetId}:batchUpdate"},
    {Endpoint::ValuesGet, "GET", "/v4/spreadsheets/{spreadsheetId}/values/{range}"},
    {Endpoint::ValuesBatchGet, "GET", "/v4/spreadsheets/{spreadsheetId}/values:batchGet"},
    {Endpoint::ValuesUpdate, "PUT", "/v4/spreadsheets/{spreadsheetId}/values/{range}"},
    {Endpoint::ValuesBatchUpdate, "POST", "/v4/spreadsheets/{spreadsheetId}/values:batchUpdate"},
    {Endpoint::ValuesAppend, "POST", "/v4/spreadsheets/{spreadsheetId}/values/{range}:append"},
};

Endpoint pathEndpoint(const QStringList &segments, Route &route)
{
    if (segments == QStringList{QStringLiteral("token")})
        return Endpoint::Token;
    if (segments.size() < 3 || segments[0] != u"v4" || segments[1] != u"spreadsheets")
        return Endpoint::Unknown;
    const QString id = segments[2];
    if (segments.size() == 3) {
        const bool batch = id.endsWith(u":batchUpdate");
        route.spreadsheetId = batch ? id.chopped(12) : id;
        return batch ? Endpoint::SpreadsheetBatchUpdate : Endpoint::SpreadsheetGet;
    }
    route.spreadsheetId = id;
    if (segments.size() == 4 && segments[3] == u"values:batchGet")
        return Endpoint::ValuesBatchGet;
    if (segments.size() == 4 && segments[3] == u"values:batchUpdate")
        return Endpoint::ValuesBatchUpdate;
    if (segments.size() == 5 && segments[3] == u"values" && !segments[4].isEmpty()) {
        route.range = segments[4];
        if (route.range.endsWith(u":append")) {
            route.range.chop(7);
            return Endpoint::ValuesAppend;
        }
        return Endpoint::ValuesGet;
    }
    return Endpoint::Unknown;
}

} // namespace

Route matchRoute(const QByteArray &method, const QStringList &segments)
{
    Route route;
    Endpoint endpoint = pathEndpoint(segments, route);
    if (endpoint == Endpoint::ValuesGet && method == "PUT")
        endpoint = Endpoint::ValuesUpdate;
    for (const Shape &shape : kShapes) {
        if (shape.endpoint == endpoint && method == shape.method && !route.spreadsheetId.contains(u':')) {
            route.endpoint = endpoint;
            return route;
        }
    }
    return Route{};
}

QString routeTemplate(const QByteArray &method, Endpoint endpoint)
{
    for (const Shape &shape : kShapes) {
        if (shape.endpoint == endpoint)
            return QString::fromLatin1(shape.method) + u' ' + QString::fromLatin1(shape.path);
    }
    return QString::fromLatin1(method) + QStringLiteral(" (unknown)");
}

bool changesData(Endpoint endpoint)
{
    return endpoint == Endpoint::SpreadsheetBatchUpdate || endpoint == Endpoint::ValuesUpdate
        || endpoint == Endpoint::ValuesBatchUpdate || endpoint == Endpoint::ValuesAppend;
}

} // namespace sheetsemu
