#pragma once

#include "data/Json.h"
#include "data/records/RowTable.h"
#include "data/sheets/SheetsError.h"
#include "data/store/LocalStore.h"

#include <QString>

#include <stdexcept>

namespace kawero {

// A load that found nothing to load: a key the store does not hold, or nothing in it for the
// chosen officer. userText, when given, says so to the officer in Indonesian.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const QString &message, QString userText = {})
        : std::runtime_error(message.toStdString())
        , userText_(std::move(userText))
    {
    }
    QString userText() const { return userText_; }

private:
    QString userText_;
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

// The text a failed load logs for its error: the technical detail, for the developer.
inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// What a failed load tells the officer, in Indonesian: what happened and what to do.
inline QString officerText(const std::exception &e)
{
    if (const auto *sheets = dynamic_cast<const SheetsError *>(&e))
        return sheets->userText();
    if (const auto *load = dynamic_cast<const LoadError *>(&e); load && !load->userText().isEmpty())
        return load->userText();
    // Rows or records that cannot be read: the spreadsheet holds something the app cannot use.
    return QStringLiteral("Data di spreadsheet tidak bisa dibaca. Hubungi admin.");
}

} // namespace kawero
