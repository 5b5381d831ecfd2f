/*
 * Reads the settings file into a Settings value and gathers what is wrong with it in problems, so
 * that one run reports several mistakes together. load picks the path, fromFile does the reading
 * and checking, and load then logs what was gathered. A value that fails its check stays empty or
 * unset, and that emptiness is what later code acts on: the gateway refuses to open a spreadsheet
 * without an id, an endpoint or a key document.
 */
#include "data/sheets/Settings.h"

#include "data/sheets/SheetsLog.h"
#include "data/Json.h"
#include "data/sheets/ServiceAccount.h"
#include "data/sheets/SheetsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

namespace kawero {

// The reference points into this Settings, so it holds only as long as the object does. Account::C
// leaves the switch for the last return, which gives every path a value.
const QByteArray &Settings::keyDocument(Account account) const
{
    switch (account) {
    case Account::A:
        return serviceAccountA;
    case Account::B:
        return serviceAccountB;
    case Account::C:
        break;
    }
    return serviceAccountC;
}

namespace {

// Only warns: the file is used all the same. The read bits of group and others count, so mode 0640
// is reported and 0600 is not.
void warnIfShared(const QString &path, QStringList &problems)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    if (p & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
        problems << QStringLiteral("%1 can be read by other users; make it readable by its owner only (chmod 600)")
                        .arg(path);
}

// Takes the key document in one of three forms: a JSON object, a string holding the JSON text, or
// a string holding a path. Gives the document's bytes, or an empty array after adding one problem,
// so an empty result means the account is unusable.
QByteArray credential(const Json &settings, const char *name, const QDir &base, QStringList &problems)
{
    const auto it = settings.find(name);
    if (it == settings.end() || it->is_null()) {
        problems << QStringLiteral("%1 is missing").arg(QLatin1String(name));
        return {};
    }
    QByteArray document;
    if (it->is_object()) {
        document = QByteArray::fromStdString(it->dump());
    } else if (it->is_string() && QString::fromStdString(it->get<std::string>()).trimmed().startsWith('{')) {
        // A string whose first character after blanks is '{' is taken as the document itself; any
        // other string is a path.
        document = QByteArray::fromStdString(it->get<std::string>());
    } else if (it->is_string()) {
        // A relative path starts at the settings file's folder, not the working directory:
        // "keys/a.json" beside /etc/app/settings.json is /etc/app/keys/a.json. An absolute path
        // stays as it is.
        const QString path = base.absoluteFilePath(QString::fromStdString(it->get<std::string>()));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problems << QStringLiteral("%1: cannot read the key document %2").arg(QLatin1String(name), path);
            return {};
        }
        // Only a key in a file of its own needs this check; one written inside the settings is
        // covered by the check of the settings file in fromFile.
        warnIfShared(path, problems);
        document = file.readAll();
    } else {
        problems << QStringLiteral("%1 must be a key document or a path to one").arg(QLatin1String(name));
        return {};
    }
    // A trial parse whose result is dropped: it brings a bad document to light at start. The bytes
    // are what is kept, and openSpreadsheet parses them again.
    try {
        ServiceAccount::fromDocument(document);
    } catch (const SheetsError &e) {
        problems << QStringLiteral("%1: %2").arg(QLatin1String(name), e.message());
        return {};
    }
    return document;
}

} // namespace

QString Settings::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("settings.json"));
}

Settings Settings::load(const QString &explicitPath)
{
    QString path = explicitPath;
    if (path.isEmpty())
        path = qEnvironmentVariable("KAWERO_SETTINGS");
    if (path.isEmpty())
        path = defaultPath();
    Settings settings = fromFile(path);
    for (const QString &problem : settings.problems)
        qCWarning(lcSheets).noquote() << QStringLiteral("settings: ") + problem;
    return settings;
}

Settings Settings::fromFile(const QString &path)
{
    Settings s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.problems << QStringLiteral("no settings file at %1 (give --settings FILE or KAWERO_SETTINGS); "
                                     "spreadsheet operations will fail")
                          .arg(path);
        // sheetsEndpoint is still empty here, because the default is filled in only further down;
        // openSpreadsheet then throws instead of sending anything.
        return s;
    }
    warnIfShared(path, s.problems);
    const QByteArray text = file.readAll();
    const Json json = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        s.problems << QStringLiteral("%1 is not a JSON object; spreadsheet operations will fail").arg(path);
        return s;
    }

    if (json.contains("spreadsheetId") && json["spreadsheetId"].is_string())
        s.spreadsheetId = QString::fromStdString(json["spreadsheetId"].get<std::string>());
    if (s.spreadsheetId.isEmpty())
        s.problems << QStringLiteral("spreadsheetId is missing");

    // Taken from the absolute form of path, so that the relative paths below resolve alike however
    // the settings file was named.
    const QDir base = QFileInfo(path).absoluteDir();
    s.serviceAccountA = credential(json, "serviceAccountA", base, s.problems);
    s.serviceAccountB = credential(json, "serviceAccountB", base, s.problems);
    s.serviceAccountC = credential(json, "serviceAccountC", base, s.problems);

    if (json.contains("sheetsEndpoint") && json["sheetsEndpoint"].is_string()) {
        const QUrl endpoint(QString::fromStdString(json["sheetsEndpoint"].get<std::string>()));
        // A refused address leaves sheetsEndpoint empty and does not fall back to the default, so
        // a mistyped test address cannot send the operations to the real service.
        if (isSafeEndpoint(endpoint))
            s.sheetsEndpoint = endpoint;
        else
            s.problems << QStringLiteral("sheetsEndpoint %1 is neither https nor a loopback address; "
                                         "spreadsheet operations will fail")
                              .arg(endpoint.toString());
    } else {
        s.sheetsEndpoint = kDefaultEndpoint;
    }

    if (const auto file = json.find("positionFile"); file != json.end()) {
        if (file->is_string() && !file->get<std::string>().empty())
            s.positionFile = base.absoluteFilePath(QString::fromStdString(file->get<std::string>()));
        else
            s.problems << QStringLiteral("positionFile must be the path of a file of NMEA sentences");
    }
    if (const auto years = json.find("dateYears"); years != json.end()) {
        // Gives the year, or none when the member is absent or fails the check; only the second
        // adds a problem. When dateYears is no object the lookup is skipped, so the shape problem
        // below is the only one reported.
        const auto year = [&](const char *name) -> std::optional<int> {
            const auto it = years->is_object() ? years->find(name) : years->end();
            if (it == years->end())
                return std::nullopt;
            // Both ends are included: 1900 and 9999 pass, 1899 does not. The integer test comes
            // first, so a text such as "2026" is refused without being converted.
            if (it->is_number_integer() && it->get<int>() >= 1900 && it->get<int>() <= 9999)
                return it->get<int>();
            s.problems << QStringLiteral("dateYears.%1 must be a year").arg(QLatin1String(name));
            return std::nullopt;
        };
        if (!years->is_object())
            s.problems << QStringLiteral("dateYears must be {\"first\": YEAR, \"last\": YEAR}");
        s.firstDateYear = year("first");
        s.lastDateYear = year("last");
        // Compared only when both are set. Equal years pass; first 2027 with last 2026 drops both,
        // as neither can be told to be the right one.
        if (s.firstDateYear && s.lastDateYear && *s.firstDateYear > *s.lastDateYear) {
            s.problems << QStringLiteral("dateYears: the first year comes after the last; both are ignored");
            s.firstDateYear.reset();
            s.lastDateYear.reset();
        }
    }
    return s;
}

bool Settings::isSafeEndpoint(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

} // namespace kawero
