#pragma once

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

// The text a failed load logs and shows for its error.
inline QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

} // namespace kawero
