#include "app/config/Application.h"

#include "app/config/AppPages.h"
#include "app/config/MyApp.h"
#include "app/config/Registry.h"
#include "app/config/Tour.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/StoredLists.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/QtLocation.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

namespace kawero {

struct Application::Services {
    std::unique_ptr<LocalStore> store;
    std::unique_ptr<Clock> clock;
    SystemClock networkClock; // the service's tokens and waits follow real time, even in the tour
    std::unique_ptr<ControllerRegistry> registry;
    std::unique_ptr<Navigator> navigator;
    std::unique_ptr<Notices> notices;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<SheetsGateway> sheets;
    std::unique_ptr<OfficerSession> session;
    std::unique_ptr<Location> location;
    std::unique_ptr<StoredLists> storedLists;
    std::unique_ptr<Registry> qmlRegistry;
};

Application::Application(Options options)
    : options_(std::move(options))
    , services_(std::make_unique<Services>())
{
    const QString dataDir = paths::dataDir(options_.dataDir);
    applog::install(QDir(dataDir).filePath(QStringLiteral("kawero.log")));

    Services &s = *services_;
    // The store is open and loaded before anything else runs.
    s.store = LocalStore::open(dataDir);
    // The tour moves time itself, so it never waits through the splash.
    if (options_.tourDir.isEmpty())
        s.clock = std::make_unique<SystemClock>();
    else
        s.clock = std::make_unique<ManualClock>();
    s.registry = std::make_unique<ControllerRegistry>();
    s.notices = std::make_unique<Notices>(*s.clock);
    s.dialogs = std::make_unique<Dialogs>(nullptr);
    s.sheets = std::make_unique<SheetsGateway>(Settings::load(options_.settingsFile), s.networkClock);
    s.session = std::make_unique<OfficerSession>(*s.store);
    s.location = std::make_unique<QtLocation>(*s.clock, s.sheets->settings().positionFile);
    // The chosen officer and his lists are read while the splash shows.
    s.session->restore();
    s.storedLists = std::make_unique<StoredLists>(*s.store, s.session->chosen());
    context_ = AppContext{s.store.get(),   s.clock.get(),    s.registry.get(),
                          nullptr,         s.notices.get(),  s.dialogs.get(),
                          s.sheets.get(),  s.session.get(),  s.location.get(),
                          paths::documentsDir(options_.dataDir)};
    s.navigator = std::make_unique<Navigator>(context_, AppPages::routes());
    context_.navigator = s.navigator.get();
    context_.storedLists = s.storedLists.get();
    s.qmlRegistry = std::make_unique<Registry>(context_);
}

Application::~Application()
{
    // Controllers go before the services they use.
    services_->registry.reset();
}

void Application::publish(AppContext &context, Registry &registry)
{
    Navigator::publish(context.navigator);
    Notices::publish(context.notices);
    Dialogs::publish(context.dialogs);
    Registry::publish(&registry);
}

void Application::prepareGui()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/CustomIcons.ttf"));
    // Every text is set in the app's own Roboto, whatever the phone has: the style's labels and
    // the plain texts alike.
    for (const char *face : {"Regular", "Medium", "Bold", "Light"})
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Roboto-%1.ttf").arg(QLatin1String(face)));
    QGuiApplication::setFont(QFont(QStringLiteral("Roboto")));
}

int Application::run()
{
    prepareGui();
    publish(context_, *services_->qmlRegistry);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<Tour> tour;
    if (!options_.tourDir.isEmpty()) {
        const std::optional<Tour::Until> until =
            Tour::untilNamed(options_.tourUntil.isEmpty() ? QStringLiteral("end") : options_.tourUntil);
        if (!until) {
            devlog::write(QStringLiteral("tour: no step named \"%1\" (start, switch or end)").arg(options_.tourUntil));
            return 2;
        }
        tour = std::make_unique<Tour>(engine, context_, options_.tourDir, *until);
    }

    engine.load(QUrl(QStringLiteral("qrc:/Kawero/app/config/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        devlog::write(QStringLiteral("the main window failed to load"));
        return 1;
    }
    if (tour)
        tour->start();
    return QGuiApplication::exec();
}

} // namespace kawero
