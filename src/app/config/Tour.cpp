#include "app/config/Tour.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Dialogs.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/index/DashboardController.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>

namespace kawero {

Tour::Tour(QQmlApplicationEngine &engine, AppContext &context, const QString &outDir)
    : engine_(engine)
    , context_(context)
    , out_(outDir)
{
    QDir().mkpath(outDir);
    connect(&engine_, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings)
            fail(QStringLiteral("QML warning: ") + w.toString());
    });
}

void Tour::start()
{
    run();
}

QQuickWindow *Tour::window() const
{
    const auto roots = engine_.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

void Tour::fail(const QString &why)
{
    ++failures_;
    devlog::write(QStringLiteral("tour: ") + why);
}

QCoro::Task<> Tour::settle(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

void Tour::shot(const QString &name, const QString &expectedScreen)
{
    QQuickWindow *w = window();
    auto *stack = w ? w->findChild<QQuickItem *>(QStringLiteral("routeStack")) : nullptr;
    auto *top = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    if (!top || top->objectName() != expectedScreen) {
        fail(QStringLiteral("%1: expected screen %2, found %3")
                 .arg(name, expectedScreen, top ? top->objectName() : QStringLiteral("none")));
        return;
    }
    const QString file = out_.filePath(QStringLiteral("%1-%2.png").arg(next_++, 2, 10, QLatin1Char('0')).arg(name));
    if (!w->grabWindow().save(file))
        fail(QStringLiteral("cannot write ") + file);
}

QCoro::Task<> Tour::visitSampel()
{
    auto *cloud = context_.registry->find<CloudController>();
    // The tour makes the choice the home header's officer sheet makes: the province's first
    // enumerator, when no officer is chosen yet.
    if (!cloud->petugasTerpilih().kodePetugas) {
        co_await cloud->getPetugas();
        const auto &officers = cloud->listPetugas()->officers();
        const auto pcl = std::find_if(officers.begin(), officers.end(),
                                      [](const Petugas &p) { return p.status == QStringLiteral("PCL"); });
        if (pcl != officers.end()) {
            cloud->pilihPetugas(*pcl);
            co_await cloud->getSampel();
            co_await cloud->getUpdating();
        }
    }
    context_.registry->find<DashboardController>()->changePage(1);
    co_await settle(700);
    shot(QStringLiteral("sampel"), QStringLiteral("dashboardScreen"));

    co_await cloud->kirimKuesioner();
    co_await settle(2200); // the animation plays to its end
    shot(QStringLiteral("sampel-update-kuesioner"), QStringLiteral("dashboardScreen"));
    context_.dialogs->closeAll();
    co_await settle();
}

QCoro::Task<> Tour::run()
{
    auto &clock = static_cast<ManualClock &>(*context_.clock);
    co_await settle();
    shot(QStringLiteral("splash"), QStringLiteral("splashScreen"));

    clock.advance(3000);
    co_await settle(800);
    shot(QStringLiteral("dashboard-home"), QStringLiteral("dashboardScreen"));

    auto *dashboard = context_.registry->find<DashboardController>();
    const char *pages[] = {"dashboard-sampel", "dashboard-kode"};
    for (int i = 1; i <= 2; ++i) {
        dashboard->changePage(i);
        co_await settle(700);
        shot(QString::fromLatin1(pages[i - 1]), QStringLiteral("dashboardScreen"));
    }

    co_await visitSampel();

    dashboard->changePage(0);
    co_await settle(700);
    dashboard->backPressed();
    co_await settle();
    shot(QStringLiteral("dashboard-back-hint"), QStringLiteral("dashboardScreen"));

    devlog::write(QStringLiteral("tour: %1 pictures in %2, %3 problems").arg(next_ - 1).arg(out_.path()).arg(failures_));
    QGuiApplication::exit(failures_ == 0 ? 0 : 2);
}

} // namespace kawero
