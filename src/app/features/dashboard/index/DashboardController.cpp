#include "app/features/dashboard/index/DashboardController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Notices.h"
#include "app/core/Route.h"
#include "platform/Clock.h"

namespace kawero {

namespace {

struct Page {
    const char *screen; // QML file of the page
    const char *label;
    const char *icon;
    const char *activeIcon;
};

constexpr Page kPages[] = {
    {"app/features/dashboard/home/HomeScreen.qml", "home", "home.svg", "home_active.svg"},
    {"app/features/dashboard/cloud/CloudScreen.qml", "sampel", "wishlist.svg", "wishlist_active.svg"},
    {"app/features/dashboard/kode/KodeScreen.qml", "Kode", "profile.svg", "profile_active.svg"},
};
constexpr int kPageCount = int(std::size(kPages));

} // namespace

DashboardController::DashboardController(Clock &clock, Notices &notices)
    : clock_(clock)
    , notices_(notices)
{
}

QVariantList DashboardController::pages() const
{
    const QString dir = QStringLiteral("qrc:/assets/images/vector/");
    QVariantList out;
    for (const Page &p : kPages)
        out << QVariantMap{
            {QStringLiteral("screen"), screenUrl(p.screen)},
            {QStringLiteral("label"), QString::fromLatin1(p.label)},
            {QStringLiteral("icon"), QString(dir + QLatin1String(p.icon))},
            {QStringLiteral("activeIcon"), QString(dir + QLatin1String(p.activeIcon))},
        };
    return out;
}

void DashboardController::changePage(int index)
{
    if (index < 0 || index >= kPageCount)
        return;
    emit pageRequested(index);
}

void DashboardController::onChangedPage(int index)
{
    if (index < 0 || index >= kPageCount || index == currentIndex_)
        return;
    currentIndex_ = index;
    emit currentIndexChanged();
    emit changed();
}

bool DashboardController::backPressed()
{
    const QDateTime now = clock_.now();
    if (lastBack_.isValid() && lastBack_.msecsTo(now) < kExitWindowMs)
        return true;
    lastBack_ = now;
    notices_.show(kExitHint, Notices::Info);
    return false;
}

void DashboardBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<DashboardController>(
        [&context] { return std::make_unique<DashboardController>(*context.clock, *context.notices); });
}

} // namespace kawero
