#include "ServedWorkbook.h"

#include "DemoService.h"
#include "SupervisorStore.h"

#include <demo/DemoProvince.h>

#include <QFile>
#include <QThread>

#include <csignal>
#include <stdexcept>

#include <sys/prctl.h>

namespace kawero::bench {

ServedWorkbook::ServedWorkbook(nlohmann::ordered_json workbook)
    : key_(test::makeKeyDocument(QStringLiteral("bench@kawero-test.iam.gserviceaccount.com")))
{
    workbook["accounts"][key_.clientEmail.toStdString()] = {{"public_key", key_.publicKeyPem.toStdString()}};
    workbook["spreadsheets"][DemoService::kSpreadsheetId]["editors"] =
        nlohmann::ordered_json::array({key_.clientEmail.toStdString()});
    QFile file(dir_.filePath("workbook.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::fromStdString(workbook.dump())) < 0)
        throw std::runtime_error("cannot write the workbook");
    file.close();

    const QString portFile = dir_.filePath("port");
    // The emulator ends with the benchmark, however that ends: a killed benchmark must not leave it
    // serving, holding whatever descriptors it inherited.
    emulator_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    emulator_.start(QStringLiteral(KAWERO_EMULATOR),
                    {"serve", "--data", file.fileName(), "--port", "0", "--port-file", portFile, "--quiet"});
    QFile port(portFile);
    for (int i = 0; i < 200 && !(port.exists() && port.size() > 0); ++i)
        QThread::msleep(50);
    if (!port.open(QIODevice::ReadOnly))
        throw std::runtime_error("the emulator did not start");
    Settings settings;
    settings.spreadsheetId = QString::fromLatin1(DemoService::kSpreadsheetId);
    settings.serviceAccountA = key_.document;
    settings.serviceAccountB = key_.document;
    settings.serviceAccountC = key_.document;
    settings.sheetsEndpoint = QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(port.readAll().trimmed()));
    gateway_ = std::make_unique<SheetsGateway>(settings, clock_);
}

ServedWorkbook::~ServedWorkbook()
{
    emulator_.terminate();
    emulator_.waitForFinished();
}

nlohmann::ordered_json regencyProvince(int households)
{
    demo::Options options;
    options.households = households;
    options.today = QDate(2026, 12, 17);
    nlohmann::ordered_json workbook = demo::generateProvince(options);
    gatherInOneRegency(workbook);
    return workbook;
}

} // namespace kawero::bench
