#include "app/features/dashboard/home/HomeController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"

namespace kawero {

void HomeBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<HomeController>([] { return std::make_unique<HomeController>(); });
}

} // namespace kawero
