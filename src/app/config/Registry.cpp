#include "app/config/Registry.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"

namespace kawero {

Registry::Registry(AppContext &context, QObject *parent)
    : QObject(parent)
    , context_(context)
    , registry_(*context.registry)
{
}

SplashController *Registry::splash()
{
    return registry_.find<SplashController>();
}

DashboardController *Registry::dashboard()
{
    return registry_.find<DashboardController>();
}

HomeController *Registry::home()
{
    return registry_.find<HomeController>();
}

CloudController *Registry::cloud()
{
    return registry_.find<CloudController>();
}

PertanyaanController *Registry::pertanyaan(QObject *page)
{
    return PertanyaanController::forPage(context_, page);
}

KodeController *Registry::kode(QObject *page)
{
    return KodeController::forPage(context_, page);
}

} // namespace kawero
