#pragma once

#include <QString>

#include <stdexcept>

namespace kawero {

// A load that found nothing to load: a missing worksheet, a worksheet without rows, a key the
// store does not hold.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

} // namespace kawero
