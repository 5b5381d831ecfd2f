#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace sheetsemu {

// One request as the emulator sees it: the path split into percent-decoded segments (so an
// encoded "/" inside a range stays inside its segment), the query decoded form-style.
struct HttpRequest
{
    QByteArray method;
    QByteArray target;      // path and query as they came on the request line
    QString path;           // decoded path, what fault rules match against
    QStringList segments;   // decoded path segments, without the leading empty one
    QList<std::pair<QString, QString>> query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    qint64 wireSize = 0;    // request line, headers and body

    QByteArray header(const QByteArray &lowerName) const { return headers.value(lowerName); }
    bool hasQuery(const QString &key) const;
    QString queryValue(const QString &key) const;
    QStringList queryValues(const QString &key) const;
};

struct HttpResponse
{
    int status = 200;
    QByteArray body;
};

// Decodes application/x-www-form-urlencoded text ("+" is a space) into ordered pairs.
QList<std::pair<QString, QString>> decodeForm(const QByteArray &text);

QByteArray reasonPhrase(int status);

} // namespace sheetsemu
