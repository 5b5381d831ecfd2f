#include "app/config/Registry.h"

#include "app/core/ControllerRegistry.h"

namespace kawero {

Registry::Registry(ControllerRegistry &registry, QObject *parent)
    : QObject(parent)
    , registry_(registry)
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

PertanyaanController *Registry::pertanyaan()
{
    return registry_.find<PertanyaanController>();
}

} // namespace kawero
