#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace sheetsemu {

// A failure answered with the service's error document: {"error":{"code","message","status"}}.
struct ApiError
{
    int code = 400;
    QString message;
};

// The canonical status name the service pairs with an HTTP code (400 → "INVALID_ARGUMENT").
QString statusName(int code);

nlohmann::ordered_json errorDocument(int code, const QString &message);

// Thrown by request handlers; the dispatcher turns it into the error document.
[[noreturn]] void fail(int code, const QString &message);
[[noreturn]] void badRequest(const QString &message);

} // namespace sheetsemu
