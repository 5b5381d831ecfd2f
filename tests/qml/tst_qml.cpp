// Runs the QML test cases of tests/qml against the app's real QML module and services, offscreen.
#include "app/config/Application.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "support/AppHarness.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(KaweroPlugin)

// What a QML test case needs beyond the app's own singletons: moving the clock.
class TestControls : public QObject {
    Q_OBJECT
public:
    explicit TestControls(kawero::test::AppHarness *&harness)
        : harness_(harness)
    {
    }
    Q_INVOKABLE void advance(int ms) { harness_->clock.advance(ms); }
    // The officer chosen on the device, as the home header would choose him.
    Q_INVOKABLE void chooseOfficer(const QString &nama, const QString &status)
    {
        kawero::Petugas officer;
        officer.nama = nama;
        officer.status = status;
        officer.kodePetugas = QStringLiteral("P1");
        officer.kodekabkota = QStringLiteral("7601");
        harness_->qmlRegistry.cloud()->pilihPetugas(officer);
    }

private:
    kawero::test::AppHarness *&harness_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { kawero::Application::prepareGui(); }

    // Each test file gets a fresh engine, and with it fresh app services.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        delete harness_;
        harness_ = new kawero::test::AppHarness;
        kawero::Application::publish(harness_->context, harness_->qmlRegistry);
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("KaweroTest", 1, 0, "TestControls", &controls_);
    }

    void cleanupTestCase()
    {
        delete harness_;
        harness_ = nullptr;
    }

private:
    kawero::test::AppHarness *harness_ = nullptr;
    TestControls controls_{harness_};
};

QUICK_TEST_MAIN_WITH_SETUP(kawero_qml, Setup)

#include "tst_qml.moc"
