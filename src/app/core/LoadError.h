#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"
#include "data/store/LocalStore.h"

#include <QString>

#include <stdexcept>

namespace kawero {

// A load that found nothing to load: a key the store does not hold, or nothing in it for the
// chosen officer.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// What the store holds under key, as a document or as rows; throws LoadError when it holds
// nothing there.
inline Json storedJson(const LocalStore &store, const char *key)
{
    std::optional<Json> stored = store.read(key);
    if (!stored)
        throw LoadError(QStringLiteral("nothing stored under \"%1\"").arg(QLatin1String(key)));
    return std::move(*stored);
}

inline RowTable storedRows(const LocalStore &store, const char *key)
{
    std::optional<RowTable> stored = store.readRows(key);
    if (!stored)
        throw LoadError(QStringLiteral("nothing stored under \"%1\"").arg(QLatin1String(key)));
    return std::move(*stored);
}

// The text a failed load logs and shows for its error.
inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace kawero
