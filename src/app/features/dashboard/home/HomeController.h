#pragma once

#include "app/core/Controller.h"

namespace kawero {

struct AppContext;

// State and operations of the home tab: fieldwork schedule and progress per regency.
class HomeController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
public:
    using Controller::Controller;
};

struct HomeBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
