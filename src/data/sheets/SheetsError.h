#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace kawero {

// A failed spreadsheet operation. The text carries the service's own message where there is one;
// it never carries a key or a token.
class SheetsError : public std::runtime_error {
public:
    explicit SheetsError(const QString &message, int httpStatus = 0, bool maybeApplied = false)
        : std::runtime_error(message.toStdString())
        , httpStatus_(httpStatus)
        , maybeApplied_(maybeApplied)
    {
    }

    QString message() const { return QString::fromStdString(what()); }
    // The HTTP status of the service's answer; 0 when there was none.
    int httpStatus() const { return httpStatus_; }
    // The request may have been carried out although no (whole) answer came: the connection
    // broke or timed out after it was sent, or the service failed on its side.
    bool maybeApplied() const { return maybeApplied_; }

private:
    int httpStatus_;
    bool maybeApplied_;
};

} // namespace kawero
