#pragma once

#include "data/sheets/Worksheets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kawero {

// The app's configuration: the spreadsheet and the three service-account key documents, read
// once at start from a JSON file:
//   { "spreadsheetId": "...",
//     "serviceAccountA": <the key document itself, or a path to it (relative to this file)>,
//     "serviceAccountB": ..., "serviceAccountC": ...,
//     "sheetsEndpoint": "http://127.0.0.1:PORT"   (optional: another service address),
//     "positionFile": "track.nmea"   (optional: NMEA sentences replayed in place of a receiver,
//                                      relative to this file; for desktops and the demo),
//     "dateYears": {"first": 2026, "last": 2026}   (optional: the years the date picker offers;
//                                                   each defaults to the current year) }
// A missing or bad file still gives Settings: its problems are logged (never a key's content)
// and every spreadsheet operation then fails cleanly.
struct Settings {
    QString spreadsheetId;
    QByteArray serviceAccountA;
    QByteArray serviceAccountB;
    QByteArray serviceAccountC;
    QUrl sheetsEndpoint; // the service's address; the token exchange goes there too when set
    QString positionFile; // absolute; empty: the device's own position source
    std::optional<int> firstDateYear;
    std::optional<int> lastDateYear;
    QStringList problems;

    // The key document of account.
    const QByteArray &keyDocument(Account account) const;

    // The file named by explicitPath, else by KAWERO_SETTINGS, else settings.json in the app's
    // configuration folder. Logs each problem it finds.
    static Settings load(const QString &explicitPath = {});
    static Settings fromFile(const QString &path);
    static QString defaultPath();

    // Only https reaches the service, except plain http to this machine (the local emulator).
    static bool isSafeEndpoint(const QUrl &url);

    static inline const QUrl kDefaultEndpoint{QStringLiteral("https://sheets.googleapis.com")};
};

} // namespace kawero
