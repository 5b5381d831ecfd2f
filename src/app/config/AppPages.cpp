#include "app/config/AppPages.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/cloud/export/Ekspor.h"
#include "app/features/dashboard/home/HomeController.h"
#include "app/features/dashboard/index/DashboardController.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "app/features/splash/SplashController.h"

namespace kawero {

QUrl AppPages::screen(const char *qmlPath)
{
    return QUrl(QStringLiteral("qrc:/Kawero/") + QLatin1String(qmlPath));
}

const std::vector<Route> &AppPages::routes()
{
    static const std::vector<Route> table = {
        {QStringLiteral("/splash"), screen("app/features/splash/SplashScreen.qml"), {}, {&SplashBinding::dependencies}},
        {QStringLiteral("/dashboard"),
         screen("app/features/dashboard/index/DashboardScreen.qml"),
         {},
         {&DashboardBinding::dependencies, &HomeBinding::dependencies, &CloudBinding::dependencies,
          &EksporBinding::dependencies},
         [](AppContext &context) { return context.registry->find<DashboardController>()->backPressed(); }},
        {QStringLiteral("/pertanyaan"),
         screen("app/features/dashboard/pertanyaan/PertanyaanView.qml"),
         {{QStringLiteral("row"), QVariantMap()}}, // a new, empty household row
         {&PertanyaanBinding::dependencies}},
    };
    return table;
}

} // namespace kawero
