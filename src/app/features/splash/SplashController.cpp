#include "app/features/splash/SplashController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Navigator.h"
#include "platform/Clock.h"

namespace kawero {

SplashController::SplashController(Clock &clock, Navigator &navigator, bool loading)
    : clock_(clock)
    , navigator_(navigator)
    , loading_(loading)
{
}

void SplashController::onInit()
{
    // The splash never waits for data: the dashboard follows after the fixed time, whatever
    // the network does.
    clock_.singleShot(kWaitMs, this, [this] {
        loading_ = false;
        emit loadingChanged();
        goToDashboard();
    });
}

void SplashController::goToDashboard()
{
    if (navigator_.currentRoute() == QLatin1String("/dashboard"))
        return;
    devlog::write(QStringLiteral("the splash ends: the dashboard replaces it"));
    navigator_.offNamed(QStringLiteral("/dashboard"));
}

void SplashBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<SplashController>(
        [&context] { return std::make_unique<SplashController>(*context.clock, *context.navigator, true); });
}

} // namespace kawero
