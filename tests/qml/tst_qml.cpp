// Runs the QML test cases of tests/qml against the app's real QML module and services, offscreen,
// with the spreadsheet emulator behind the app's gateway.
#include "app/config/Application.h"
#include "app/features/dashboard/home/ProgressCharts.h"
#include "data/records/RowTable.h"
#include "support/AppOnEmulator.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

using kawero::Json;

namespace {

Json toJson(const QVariant &value)
{
    return Json::parse(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact).toStdString());
}

QVariant toVariant(const Json &value)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(Json{{"v", value}}.dump())).toVariant().toMap().value("v");
}

} // namespace

// The app's services and the emulator of one QML test file.
using Services = kawero::test::AppOnEmulator;

// What a QML test case needs beyond the app's own singletons: moving the clock, the emulator's
// worksheets and faults, and the store.
class TestControls : public QObject {
    Q_OBJECT
public:
    explicit TestControls(Services *&services)
        : services_(services)
    {
    }
    Q_INVOKABLE void advance(int ms) { services_->app.clock.advance(ms); }

    // A worksheet of the emulator, as rows of cells; the first row is the header.
    Q_INVOKABLE void setSheet(const QString &title, const QVariantList &rows)
    {
        services_->service.sheet(title, toJson(rows));
    }
    Q_INVOKABLE QVariantList sheet(const QString &title) const
    {
        return toVariant(services_->service.cells(title)).toList();
    }
    // The service refuses requests of this method whose path matches, until clearFaults().
    Q_INVOKABLE void refuse(const QString &method, const QString &path)
    {
        services_->service.refuse(method.toLatin1(), path);
    }
    // The service holds its answers to requests of this method whose path matches for ms
    // milliseconds (real time), until clearFaults().
    Q_INVOKABLE void delay(const QString &method, const QString &path, int ms)
    {
        sheetsemu::FaultRule rule;
        rule.method = method.toLatin1();
        rule.path = path;
        rule.action = sheetsemu::FaultRule::Action::Delay;
        rule.delayMs = ms;
        services_->service.emulator.addFault(rule);
    }
    Q_INVOKABLE void clearFaults() { services_->service.emulator.clearFaults(); }

    // Rows under a store key, given as header-keyed maps; an empty list removes the key.
    Q_INVOKABLE void storeRows(const QString &key, const QVariantList &rows)
    {
        if (rows.isEmpty())
            services_->app.store->remove(key.toStdString());
        else
            services_->app.store->writeRows(key.toStdString(), kawero::RowTable::fromJsonList(toJson(rows)));
    }

    // A JSON list under a store key.
    Q_INVOKABLE void storeList(const QString &key, const QVariantList &list)
    {
        services_->app.store->write(key.toStdString(), toJson(list));
    }
    // The store's offline list, as JSON text.
    Q_INVOKABLE QString offlineList() const
    {
        const std::optional<Json> list = services_->app.store->read("listoffline");
        return list ? QString::fromStdString(list->dump()) : QString();
    }

    // The device's position: every request waiting gets this fix (measured now), or fails.
    Q_INVOKABLE void answerLocation(double latitude, double longitude)
    {
        services_->app.location.answer({latitude, longitude, services_->app.clock.now()});
    }
    Q_INVOKABLE void failLocation(const QString &error) { services_->app.location.fail(error); }
    Q_INVOKABLE int locationWaiting() const { return services_->app.location.waiting(); }

    // The officer chosen on the device, as the home header would choose him.
    Q_INVOKABLE void chooseOfficer(const QString &nama, const QString &status)
    {
        kawero::Petugas officer;
        officer.nama = nama;
        officer.status = status;
        officer.kodePetugas = QStringLiteral("P1");
        officer.kodekabkota = QStringLiteral("7601");
        services_->app.qmlRegistry.cloud()->pilihPetugas(officer);
    }

    // A province chart set of these regencies ("kabupaten" rows as header-keyed maps), for a test
    // to draw; the set is the test's, gone with its last reference. showProvince shows others.
    Q_INVOKABLE kawero::ProgressCharts *provinceCharts(const QVariantList &rows)
    {
        auto *charts = new kawero::ProgressCharts;
        QQmlEngine::setObjectOwnership(charts, QQmlEngine::JavaScriptOwnership);
        showProvince(charts, rows);
        return charts;
    }
    Q_INVOKABLE void showProvince(kawero::ProgressCharts *charts, const QVariantList &rows)
    {
        charts->showProvince(kawero::Kabupaten::fromRows(kawero::RowTable::fromJsonList(toJson(rows))));
    }

    // The cloud controller's reads and filterings still under way.
    Q_INVOKABLE int cloudPendingWork() const { return services_->app.qmlRegistry.cloud()->pendingWork(); }

    // Whether this file exists under the app's documents folder (path relative to it).
    Q_INVOKABLE bool documentExists(const QString &path) const
    {
        return QFileInfo::exists(services_->app.context.documentsDir + QLatin1Char('/') + path);
    }

private:
    Services *&services_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { kawero::Application::prepareGui(); }

    // Each test file gets a fresh engine, and with it fresh app services.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        delete services_;
        services_ = new Services;
        kawero::Application::publish(services_->app.context, services_->app.qmlRegistry);
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("KaweroTest", 1, 0, "TestControls", &controls_);
    }

    void cleanupTestCase()
    {
        delete services_;
        services_ = nullptr;
    }

private:
    Services *services_ = nullptr;
    TestControls controls_{services_};
};

QUICK_TEST_MAIN_WITH_SETUP(kawero_qml, Setup)

#include "tst_qml.moc"
