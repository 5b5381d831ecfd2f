#include "app/config/AppPages.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/home/HomeController.h"
#include "app/features/dashboard/index/DashboardController.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "app/features/splash/SplashController.h"

namespace kawero {

const std::vector<Route> &AppPages::routes()
{
    static const std::vector<Route> table = {
        {QStringLiteral("/splash"), screenUrl("app/features/splash/SplashScreen.qml"), {}, {&SplashBinding::dependencies}},
        {QStringLiteral("/dashboard"),
         screenUrl("app/features/dashboard/index/DashboardScreen.qml"),
         {},
         {&DashboardBinding::dependencies, &HomeBinding::dependencies, &CloudBinding::dependencies},
         [](AppContext &context) { return context.registry->find<DashboardController>()->backPressed(); }},
        {QStringLiteral("/pertanyaan"),
         screenUrl("app/features/dashboard/pertanyaan/PertanyaanView.qml"),
         {{QStringLiteral("row"), QVariantMap()}}, // a new, empty household row
         {&PertanyaanBinding::dependencies}},
    };
    return table;
}

} // namespace kawero
