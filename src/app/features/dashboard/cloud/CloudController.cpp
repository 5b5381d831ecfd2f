#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"

namespace kawero {

void CloudBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<CloudController>([] { return std::make_unique<CloudController>(); });
}

} // namespace kawero
