#include "DemoService.h"

#include "data/sheets/A1.h"
#include "data/sheets/ServiceAccount.h"
#include "support/KeyDocuments.h"
#include "support/RunTask.h"

#include <demo/DemoProvince.h>
#include <sheetsemu/Emulator.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <stdexcept>

namespace kawero::bench {

DemoService::DemoService(int households, const Adjust &adjust)
    : emulator_(std::make_unique<sheetsemu::Emulator>())
{
    const test::KeyPair key = test::makeKeyDocument(QStringLiteral("bench@kawero-test.iam.gserviceaccount.com"));
    keyDocument_ = key.document;

    demo::Options options;
    options.households = households;
    options.today = QDate(2026, 12, 17); // the same province on every run
    nlohmann::ordered_json workbook = demo::generateProvince(options);
    if (adjust)
        adjust(workbook);
    workbook["accounts"][key.clientEmail.toStdString()] = {{"public_key", key.publicKeyPem.toStdString()}};
    workbook["spreadsheets"][kSpreadsheetId]["editors"] = nlohmann::ordered_json::array({key.clientEmail.toStdString()});

    const QString file = dir_.filePath(QStringLiteral("workbook.json"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::fromStdString(workbook.dump())) < 0)
        throw std::runtime_error("cannot write the demo workbook");
    out.close();
    workbook = nullptr; // the emulator keeps its own copy: hold the province once
    QString error;
    if (!emulator_->loadFile(file, &error) || !emulator_->listen())
        throw std::runtime_error("the emulator does not serve the demo province: " + error.toStdString());

    Settings settings;
    settings.spreadsheetId = QString::fromLatin1(kSpreadsheetId);
    settings.serviceAccountA = keyDocument_;
    settings.sheetsEndpoint = emulator_->baseUrl();
    gateway_ = std::make_unique<SheetsGateway>(settings, clock_);
}

DemoService::~DemoService() = default;

QUrl DemoService::valuesUrl(const QString &title) const
{
    QUrl url(emulator_->baseUrl().toString() + QStringLiteral("/v4/spreadsheets/") + QLatin1String(kSpreadsheetId)
             + QStringLiteral("/values/") + QString::fromLatin1(QUrl::toPercentEncoding(a1::quotedTitle(title))));
    url.setQuery(QStringLiteral("majorDimension=ROWS&valueRenderOption=UNFORMATTED_VALUE"
                                "&dateTimeRenderOption=SERIAL_NUMBER&prettyPrint=false"));
    return url;
}

QByteArray DemoService::token()
{
    const ServiceAccount account = ServiceAccount::fromDocument(keyDocument_);
    return test::run(gateway_->transport().accessToken(account, emulator_->tokenUrl()));
}

QByteArray DemoService::valuesAnswer(const QString &title)
{
    return test::run(gateway_->transport().send(QByteArrayLiteral("GET"), valuesUrl(title), token()));
}

QByteArray DemoService::compressedValuesAnswer(const QString &title)
{
    QNetworkAccessManager network;
    QNetworkRequest request(valuesUrl(title));
    request.setRawHeader("Accept-Encoding", "gzip"); // asked for by name: left compressed
    request.setRawHeader("Authorization", "Bearer " + token());
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (reply->error() != QNetworkReply::NoError || reply->rawHeader("Content-Encoding") != "gzip")
        throw std::runtime_error("the emulator sent no compressed answer for " + title.toStdString());
    return reply->readAll();
}

} // namespace kawero::bench
