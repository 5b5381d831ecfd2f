#pragma once

#include <stdexcept>
#include <string>

#include <QString>

namespace kawero {

// A failed spreadsheet operation, told twice: message() (what()) is the technical detail for the
// developer log (the service's own message, the network's error, the status), and userText() says
// in Indonesian, for the officer, what happened and what to do. Neither ever carries a key or a
// token.
class SheetsError : public std::runtime_error {
public:
    // What went wrong, as the officer can act on it.
    enum class Cause {
        NoConnection,     // no network, the service unreachable, the connection broken
        Timeout,          // no answer in time
        Busy,             // refused for the service's quota (429), or the service failed (5xx)
        AccessRefused,    // the account was refused (401, 403, a token exchange refused)
        WorksheetMissing, // the spreadsheet has no worksheet of the title asked for
        WorksheetEmpty,   // the worksheet has no rows below its header
        Setup,            // the spreadsheet or a key document is not configured, or unusable
        Service,          // any other error of the service, or an answer that makes no sense
    };

    // A failure of a request the service answered with httpStatus (0: no answer); the cause
    // follows the status.
    explicit SheetsError(const QString &message, int httpStatus = 0, bool maybeApplied = false);
    SheetsError(Cause cause, const QString &message, int httpStatus = 0, bool maybeApplied = false);
    // The worksheet titled title is missing or empty (cause WorksheetMissing or WorksheetEmpty).
    static SheetsError aboutWorksheet(Cause cause, const QString &title);

    // For the developer log.
    QString message() const { return QString::fromStdString(what()); }
    // For the officer: what happened and what to do, in plain Indonesian.
    QString userText() const;
    Cause cause() const { return cause_; }
    // The HTTP status of the service's answer; 0 when there was none.
    int httpStatus() const { return httpStatus_; }
    // The request may have been carried out although no (whole) answer came: the connection
    // broke or timed out after it was sent, or the service failed on its side.
    bool maybeApplied() const { return maybeApplied_; }
    // Refused for the service's quota (429): the request was not carried out and may be sent again
    // once the quota allows.
    bool refusedForQuota() const { return httpStatus_ == 429; }
    // How long the service asked to wait before the next try (its Retry-After), in seconds; 0 when
    // it named no time.
    int retryAfterSecs() const { return retryAfterSecs_; }
    void setRetryAfterSecs(int secs) { retryAfterSecs_ = secs; }

    // The cause of an answer with this status (0: none came).
    static Cause causeOf(int httpStatus);

private:
    Cause cause_;
    int httpStatus_;
    bool maybeApplied_;
    int retryAfterSecs_ = 0;
    QString worksheet_; // the title, for the worksheet causes
};

} // namespace kawero
