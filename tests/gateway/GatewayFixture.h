#pragma once

#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsGateway.h"
#include "platform/Clock.h"
#include "support/KeyDocuments.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <sheetsemu/Emulator.h>

#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kawero::test {

// The spreadsheet emulator on a loopback port with three service accounts allowed on one
// spreadsheet, and the app's gateway configured against it. The gateway's clock and the
// emulator's move together; the gateway's waits between tries pass at once (the clock jumps).
struct GatewayFixture {
    static constexpr const char *kSpreadsheet = "selora-test";

    ManualClock clock{QDateTime::currentDateTime()};
    sheetsemu::Emulator emulator;
    KeyPair a = key("account-a@kawero-test.iam.gserviceaccount.com");
    KeyPair b = key("account-b@kawero-test.iam.gserviceaccount.com");
    KeyPair c = key("account-c@kawero-test.iam.gserviceaccount.com");
    std::unique_ptr<SheetsGateway> gateway;
    QStringList served; // every request the service answered, decoded

    explicit GatewayFixture(TransportOptions options = quickOptions())
    {
        clock.setSkipWaits(true);
        QObject::connect(&emulator, &sheetsemu::Emulator::requestServed, &emulator,
                         [this](const QString &line) { served << QUrl::fromPercentEncoding(line.toUtf8()); });
        emulator.listen();
        emulator.setClock([this] { return clock.now().toSecsSinceEpoch(); });
        for (const KeyPair *k : {&a, &b, &c})
            emulator.addAccount(k->clientEmail, k->publicKeyPem);
        emulator.addSpreadsheet(kSpreadsheet, "Survei Test", {a.clientEmail, b.clientEmail, c.clientEmail});
        gateway = std::make_unique<SheetsGateway>(settings(), clock, options);
    }

    Settings settings() const
    {
        Settings s;
        s.spreadsheetId = kSpreadsheet;
        s.serviceAccountA = a.document;
        s.serviceAccountB = b.document;
        s.serviceAccountC = c.document;
        s.sheetsEndpoint = emulator.baseUrl();
        return s;
    }

    static sheetsemu::SheetData sheetData(const QString &title, const Json &rows, int rowCount = 1000,
                                          int columnCount = 26)
    {
        sheetsemu::SheetData data;
        data.title = title;
        data.rows = rows;
        data.rowCount = rowCount;
        data.columnCount = columnCount;
        return data;
    }

    void sheet(const QString &title, const Json &rows, int rowCount = 1000, int columnCount = 26)
    {
        emulator.setSheet(kSpreadsheet, sheetData(title, rows, rowCount, columnCount));
    }

    // Another spreadsheet of the same service, shared with the three accounts and holding the
    // given worksheets: the settings that reach it.
    Settings otherSpreadsheet(const QString &id, const std::vector<std::pair<QString, Json>> &sheets)
    {
        emulator.addSpreadsheet(id, "Survei Lain", {a.clientEmail, b.clientEmail, c.clientEmail});
        for (const auto &[title, rows] : sheets)
            emulator.setSheet(id, sheetData(title, rows));
        Settings other = settings();
        other.spreadsheetId = id;
        return other;
    }

    Json cells(const QString &title) const { return emulator.sheet(kSpreadsheet, title)->rows; }

    // Reads of the values of the worksheet titled title that the service answered: of it alone,
    // or in a batch (a share read, or a read together with others).
    int reads(const QString &title) const
    {
        const QString range = QStringLiteral("/values/'%1'").arg(title);
        const QString inBatch = QStringLiteral("ranges='%1'").arg(title);
        return int(std::count_if(served.begin(), served.end(),
                                 [&](const QString &l) { return l.contains(range) || l.contains(inBatch); }));
    }

    // The service answers requests of method whose path matches the regular expression path as
    // it answers a caller without the right to the spreadsheet, until the faults are cleared.
    void refuse(const QByteArray &method, const QString &path)
    {
        sheetsemu::FaultRule rule;
        rule.method = method;
        rule.path = path;
        rule.status = 403;
        rule.message = QStringLiteral("The caller does not have permission");
        emulator.addFault(rule);
    }

    // RSA keys take a while to make: each account's key is made once per test run.
    static KeyPair key(const QString &email)
    {
        static std::map<QString, KeyPair> made;
        auto it = made.find(email);
        if (it == made.end())
            it = made.emplace(email, makeKeyDocument(email)).first;
        return it->second;
    }

    // Short waits, so that tests of failures end quickly.
    static TransportOptions quickOptions() { return {1500, 3, 5, 20}; }
};

// JSON as text, so that a failed comparison shows both sides.
inline QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

// The emulator's count of requests to one endpoint since its last reset.
inline qint64 requestCount(const sheetsemu::Stats &stats, const QString &endpoint)
{
    const auto it = stats.requests.find(endpoint);
    return it == stats.requests.end() ? 0 : it->second;
}

// The text of the SheetsError that operation throws, or "(no error)".
inline QString errorOf(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const SheetsError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace kawero::test
