#include "app/features/dashboard/pertanyaan/PertanyaanController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"

namespace kawero {

void PertanyaanBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<PertanyaanController>([] { return std::make_unique<PertanyaanController>(); });
}

} // namespace kawero
