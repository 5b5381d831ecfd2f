#include "ApiError.h"

namespace sheetsemu {

QString statusName(int code)
{
    switch (code) {
    case 400: return QStringLiteral("INVALID_ARGUMENT");
    case 401: return QStringLiteral("UNAUTHENTICATED");
    case 403: return QStringLiteral("PERMISSION_DENIED");
    case 404: return QStringLiteral("NOT_FOUND");
    case 409: return QStringLiteral("ABORTED");
    case 429: return QStringLiteral("RESOURCE_EXHAUSTED");
    case 499: return QStringLiteral("CANCELLED");
    case 501: return QStringLiteral("UNIMPLEMENTED");
    case 503: return QStringLiteral("UNAVAILABLE");
    case 504: return QStringLiteral("DEADLINE_EXCEEDED");
    default: return code >= 500 ? QStringLiteral("INTERNAL") : QStringLiteral("FAILED_PRECONDITION");
    }
}

nlohmann::ordered_json errorDocument(int code, const QString &message)
{
    return {{"error",
             {{"code", code},
              {"message", message.toStdString()},
              {"status", statusName(code).toStdString()}}}};
}

void fail(int code, const QString &message)
{
    throw ApiError{code, message};
}

void badRequest(const QString &message)
{
    fail(400, message);
}

} // namespace sheetsemu
