#pragma once

#include "app/core/Route.h"

#include <vector>

namespace kawero {

// The named routes of the app, in order, with the screen each builds and the bindings each runs.
class AppPages {
public:
    static const std::vector<Route> &routes();
};

} // namespace kawero
