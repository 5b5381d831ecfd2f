#include "app/config/MyApp.h"
#include "app/core/DevLog.h"
#include "support/AppHarness.h"

#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using kawero::test::AppHarness;

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void applicationObject();
    void routeTable();
    void unknownRouteIsRefused();
    void enteringTheDashboardCreatesNoController();
    void registeringASecondCloudControllerGetsTheFirst();
    void splashLeadsToTheDashboardAfterThreeSeconds();
    void splashDoesNotReplaceTheDashboardTwice();
    void pushedScreenAndBack();
    void controllersOutliveTheirScreen();
    void dashboardPages();
    void dashboardBackNeedsASecondPressWithinTwoSeconds();
    void noticesShowOneAtATimeForThreeSeconds();
};

void ShellTest::applicationObject()
{
    MyApp app;
    QCOMPARE(app.title(), QString("KAWERO"));
    QCOMPARE(app.initialRoute(), QString("/splash"));
    QCOMPARE(app.theme(), &AppTheme::basic());
    QCOMPARE(app.theme()->canvas(), QColor(Qt::white));
    QVERIFY(app.theme()->primary().blue() > app.theme()->primary().red()); // the blue family
    // Notices take the colour of their kind: green, the lighter green of a reloaded list, orange
    // for a warning or a failure, grey for information.
    const AppTheme &theme = *app.theme();
    QCOMPARE(theme.noticeColor(Notices::Success), QColor(0x43, 0xA0, 0x47));
    QCOMPARE(theme.noticeColor(Notices::SuccessAccent), QColor(0x69, 0xF0, 0xAE));
    QCOMPARE(theme.noticeColor(Notices::Warning), QColor(0xFB, 0x8C, 0x00));
    QCOMPARE(theme.noticeColor(Notices::Error), QColor(0xFB, 0x8C, 0x00));
    QCOMPARE(theme.noticeColor(Notices::Info), QColor(0x9E, 0x9E, 0x9E));
}

void ShellTest::routeTable()
{
    const auto &routes = AppPages::routes();
    QCOMPARE(&AppPages::routes(), &routes); // made once, reused
    QCOMPARE(routes.size(), size_t(3));
    QCOMPARE(routes[0].name, QString("/splash"));
    QCOMPARE(routes[1].name, QString("/dashboard"));
    QCOMPARE(routes[2].name, QString("/pertanyaan"));
    QVERIFY(routes[0].screen.toString().endsWith("SplashScreen.qml"));
    QVERIFY(routes[1].screen.toString().endsWith("DashboardScreen.qml"));
    QVERIFY(routes[2].screen.toString().endsWith("PertanyaanView.qml"));
    QCOMPARE(routes[2].properties.value("row").toMap(), QVariantMap()); // a new, empty household row

    // Each route's bindings register exactly its controllers, lazily.
    AppHarness h;
    QVERIFY(h.navigator.toNamed("/pertanyaan"));
    QVERIFY(h.registry.isRegistered<PertanyaanController>());
    QVERIFY(!h.registry.isCreated<PertanyaanController>());
    QVERIFY(!h.registry.isRegistered<SplashController>());
}

void ShellTest::unknownRouteIsRefused()
{
    AppHarness h;
    QSignalSpy pushes(&h.navigator, &Navigator::pushRequested);
    QVERIFY(!h.navigator.toNamed("/nowhere"));
    QVERIFY(!h.navigator.offNamed("/nowhere"));
    QCOMPARE(pushes.count(), 0);
    QCOMPARE(h.navigator.depth(), 0);
}

void ShellTest::enteringTheDashboardCreatesNoController()
{
    AppHarness h;
    QSignalSpy pushes(&h.navigator, &Navigator::pushRequested);
    QVERIFY(h.navigator.toNamed("/dashboard"));
    QCOMPARE(pushes.count(), 1);
    QVERIFY(pushes.at(0).at(0).toUrl().toString().endsWith("DashboardScreen.qml"));
    for (bool created : {h.registry.isCreated<DashboardController>(), h.registry.isCreated<HomeController>(),
                         h.registry.isCreated<CloudController>()})
        QVERIFY(!created);
    QVERIFY(h.registry.isRegistered<DashboardController>());
    QVERIFY(h.registry.isRegistered<HomeController>());
    QVERIFY(h.registry.isRegistered<CloudController>());

    // Building the dashboard screen looks up its controller; the first lookup of the cloud
    // controller creates the one instance everyone shares.
    DashboardController *dashboard = h.qmlRegistry.dashboard();
    QVERIFY(dashboard);
    QVERIFY(!h.registry.isCreated<CloudController>());
    CloudController *cloud = h.qmlRegistry.cloud();
    QVERIFY(cloud);
    QCOMPARE(h.qmlRegistry.cloud(), cloud);
}

void ShellTest::registeringASecondCloudControllerGetsTheFirst()
{
    AppHarness h;
    h.navigator.toNamed("/dashboard");
    CloudController *shared = h.qmlRegistry.cloud();
    auto another = std::make_unique<CloudController>(h.context);
    QPointer<CloudController> watch = another.get();
    QCOMPARE(h.registry.put(std::move(another), true), shared);
    QVERIFY(!watch); // discarded, never started
    QCOMPARE(h.qmlRegistry.cloud(), shared);
}

void ShellTest::splashLeadsToTheDashboardAfterThreeSeconds()
{
    AppHarness h;
    h.navigator.toNamed("/splash");
    SplashController *splash = h.qmlRegistry.splash(); // the splash screen's lookup starts the timer
    QVERIFY(splash->loading());
    QPointer<SplashController> watch = splash;

    h.clock.advance(SplashController::kWaitMs - 1);
    QCOMPARE(h.navigator.currentRoute(), QString("/splash"));
    QVERIFY(splash->loading());

    QSignalSpy pushes(&h.navigator, &Navigator::pushRequested);
    h.clock.advance(1);
    QCOMPARE(h.navigator.currentRoute(), QString("/dashboard"));
    QCOMPARE(h.navigator.depth(), 1); // replaced: back cannot reach the splash
    QCOMPARE(pushes.count(), 1);
    QVERIFY(pushes.at(0).at(2).toBool());
    // The splash route is gone and its controller with it.
    QVERIFY(!h.registry.isRegistered<SplashController>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watch);
    QVERIFY(!h.registry.isCreated<DashboardController>());
}

void ShellTest::splashDoesNotReplaceTheDashboardTwice()
{
    AppHarness h;
    h.navigator.toNamed("/splash");
    SplashController *splash = h.qmlRegistry.splash();
    splash->goToDashboard();
    QCOMPARE(h.navigator.currentRoute(), QString("/dashboard"));
    QSignalSpy pushes(&h.navigator, &Navigator::pushRequested);
    h.clock.advance(SplashController::kWaitMs); // the timer died with its controller
    QCOMPARE(pushes.count(), 0);
    QCOMPARE(h.clock.pendingTimers(), 0);
}

void ShellTest::pushedScreenAndBack()
{
    AppHarness h;
    h.navigator.toNamed("/dashboard");
    QSignalSpy pushes(&h.navigator, &Navigator::pushRequested);
    QSignalSpy pops(&h.navigator, &Navigator::popRequested);
    const QVariantMap row{{"no", "7"}, {"namaRuta", "Ani"}};
    h.navigator.push(screenUrl("app/features/dashboard/pertanyaan/PertanyaanView.qml"), {{"row", row}});
    QCOMPARE(h.navigator.depth(), 2);
    QCOMPARE(h.navigator.currentRoute(), QString());
    QCOMPARE(pushes.at(0).at(1).toMap().value("row").toMap(), row);
    QVERIFY(!pushes.at(0).at(2).toBool());

    QVERIFY(h.navigator.back());
    QCOMPARE(pops.count(), 1);
    QCOMPARE(h.navigator.currentRoute(), QString("/dashboard"));
    QVERIFY(!h.navigator.back()); // the dashboard is the last screen
}

void ShellTest::controllersOutliveTheirScreen()
{
    AppHarness h;
    h.navigator.toNamed("/dashboard");
    h.navigator.toNamed("/pertanyaan");
    auto screen = std::make_unique<QObject>();
    h.navigator.attachScreen(screen.get());
    QVERIFY(h.qmlRegistry.pertanyaan(screen.get()));

    h.navigator.back();
    // The screen may still be leaving: its controller stays until the screen is gone.
    QVERIFY(h.registry.isCreated<PertanyaanController>());
    screen.reset();
    QVERIFY(!h.registry.isRegistered<PertanyaanController>());
    QVERIFY(h.registry.isRegistered<DashboardController>());
}

void ShellTest::dashboardPages()
{
    AppHarness h;
    h.navigator.toNamed("/dashboard");
    DashboardController *dashboard = h.qmlRegistry.dashboard();
    QCOMPARE(dashboard->currentIndex(), 0);
    const QVariantList pages = dashboard->pages();
    QCOMPARE(pages.size(), 3);
    const QStringList labels{"home", "sampel", "Kode"};
    const QStringList icons{"home", "wishlist", "profile"};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap page = pages[i].toMap();
        QCOMPARE(page["label"].toString(), labels[i]);
        QCOMPARE(page["icon"].toString(), "qrc:/assets/images/vector/" + icons[i] + ".svg");
        QCOMPARE(page["activeIcon"].toString(), "qrc:/assets/images/vector/" + icons[i] + "_active.svg");
    }
    QCOMPARE(dashboard->pageAnimationMs(), 300);
    QCOMPARE(dashboard->pageCurve(), (QList<qreal>{0.25, 0.1, 0.25, 1.0, 1.0, 1.0}));

    QSignalSpy requested(dashboard, &DashboardController::pageRequested);
    QSignalSpy changed(dashboard, &DashboardController::currentIndexChanged);
    dashboard->changePage(2);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toInt(), 2);
    QCOMPARE(dashboard->currentIndex(), 0); // the index follows the page view, not the tap
    dashboard->onChangedPage(1);
    dashboard->onChangedPage(2);
    QCOMPARE(dashboard->currentIndex(), 2);
    QCOMPARE(changed.count(), 2);
    dashboard->changePage(3);
    dashboard->onChangedPage(-1);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(dashboard->currentIndex(), 2);
}

void ShellTest::dashboardBackNeedsASecondPressWithinTwoSeconds()
{
    AppHarness h;
    h.navigator.toNamed("/dashboard");
    // The system back action on the dashboard: the first shows the hint, a second within two
    // seconds closes the app; above the dashboard it only leaves the screen on top.
    QVERIFY(!h.navigator.systemBack());
    QCOMPARE(h.notices.current().value("message").toString(), DashboardController::kExitHint);
    h.navigator.push(QUrl("qrc:/Kawero/app/features/dashboard/pertanyaan/PertanyaanView.qml"), {});
    h.clock.advance(500);
    QVERIFY(!h.navigator.systemBack());
    QCOMPARE(h.navigator.currentRoute(), QString("/dashboard"));
    h.clock.advance(1499);
    QVERIFY(h.navigator.systemBack());

    AppHarness splash;
    splash.navigator.toNamed("/splash");
    QVERIFY(!splash.navigator.systemBack()); // nothing decides there: the app stays
    QVERIFY(!splash.navigator.systemBack());

    AppHarness late;
    late.navigator.toNamed("/dashboard");
    DashboardController *other = late.qmlRegistry.dashboard();
    QVERIFY(!other->backPressed());
    late.clock.advance(2500);
    QVERIFY(!other->backPressed()); // too slow: this one only shows the hint again
    late.clock.advance(100);
    QVERIFY(other->backPressed());
}

void ShellTest::noticesShowOneAtATimeForThreeSeconds()
{
    AppHarness h;
    QVERIFY(!h.notices.showing());
    h.notices.show("Berhasil", Notices::Success);
    h.notices.show("Gagal", Notices::Error, "Perhatian", Notices::Top);
    QCOMPARE(h.notices.current().value("message").toString(), QString("Berhasil"));
    QCOMPARE(h.notices.waiting(), 1);

    h.clock.advance(Notices::kLifetimeMs - 1);
    QCOMPARE(h.notices.current().value("message").toString(), QString("Berhasil"));
    h.clock.advance(1);
    QCOMPARE(h.notices.current().value("title").toString(), QString("Perhatian"));
    QCOMPARE(h.notices.current().value("position").toInt(), int(Notices::Top));

    h.notices.dismiss(); // swiped away
    QVERIFY(!h.notices.showing());
    h.clock.advance(Notices::kLifetimeMs); // its timer finds nothing to close
    QVERIFY(!h.notices.showing());

    h.notices.show("a", Notices::Info);
    h.notices.show("b", Notices::Info);
    h.notices.closeAll();
    QVERIFY(!h.notices.showing());
    QCOMPARE(h.notices.waiting(), 0);
}

QTEST_GUILESS_MAIN(ShellTest)
#include "tst_shell.moc"
