/*
 * Builds the error that spreadsheet operations throw and words it for the officer. An error made
 * from a bare HTTP status gets its cause from causeOf; other callers name the cause themselves.
 * userText then chooses its sentence by that cause, using the worksheet title or the status where
 * the sentence needs one.
 */
#include "data/sheets/SheetsError.h"

namespace kawero {

SheetsError::SheetsError(const QString &message, int httpStatus, bool maybeApplied)
    : SheetsError(causeOf(httpStatus), message, httpStatus, maybeApplied)
{
}

SheetsError::SheetsError(Cause cause, const QString &message, int httpStatus, bool maybeApplied)
    : std::runtime_error(message.toStdString())
    , cause_(cause)
    , httpStatus_(httpStatus)
    , maybeApplied_(maybeApplied)
{
}

// Any cause but WorksheetEmpty gets the "not found" message. The title is stored apart because
// userText puts it into its own sentence; this is the only place that sets it.
SheetsError SheetsError::aboutWorksheet(Cause cause, const QString &title)
{
    const QString message = cause == Cause::WorksheetEmpty ? QStringLiteral("the worksheet \"%1\" has no rows")
                                                           : QStringLiteral("the worksheet \"%1\" was not found");
    SheetsError error(cause, message.arg(title));
    error.worksheet_ = title;
    return error;
}

// 403 gives AccessRefused, 429 and 503 give Busy, 404 gives Service. Status 0 also ends as
// Service, so a caller that knows of a timeout or a lost connection must pass that cause itself.
SheetsError::Cause SheetsError::causeOf(int httpStatus)
{
    if (httpStatus == 401 || httpStatus == 403)
        return Cause::AccessRefused;
    if (httpStatus == 429 || httpStatus >= 500)
        return Cause::Busy;
    return Cause::Service;
}

QString SheetsError::userText() const
{
    switch (cause_) {
    case Cause::NoConnection:
        return QStringLiteral("Tidak ada koneksi internet. Periksa sinyal lalu coba lagi.");
    case Cause::Timeout:
        return QStringLiteral("Server tidak menjawab karena koneksi terlalu lambat. "
                              "Cari sinyal yang lebih baik lalu coba lagi.");
    case Cause::Busy:
        return QStringLiteral("Server sedang sibuk. Tunggu beberapa menit lalu coba lagi.");
    case Cause::AccessRefused:
        return QStringLiteral("Akses ke spreadsheet ditolak. Hubungi admin.");
    case Cause::WorksheetMissing:
        return QStringLiteral("Lembar \"%1\" tidak ada di spreadsheet. Hubungi admin.").arg(worksheet_);
    case Cause::WorksheetEmpty:
        return QStringLiteral("Lembar \"%1\" di spreadsheet masih kosong. Hubungi admin.").arg(worksheet_);
    case Cause::Setup:
        return QStringLiteral("Aplikasi belum diatur untuk terhubung ke spreadsheet. Hubungi admin.");
    case Cause::Service:
        break;
    }
    // The code is shown only for an error status: 404 adds "(kode 404)", while 0, or a 200 whose
    // answer made no sense, adds nothing.
    const QString what = httpStatus_ >= 400 ? QStringLiteral("Terjadi kesalahan di server (kode %1).").arg(httpStatus_)
                                            : QStringLiteral("Terjadi kesalahan di server.");
    return what + QStringLiteral(" Coba lagi nanti; jika tetap gagal, hubungi admin.");
}

} // namespace kawero
