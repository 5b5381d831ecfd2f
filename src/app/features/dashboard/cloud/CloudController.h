#pragma once

#include "app/core/Controller.h"

namespace kawero {

struct AppContext;

// State and operations of the sample tab: the chosen officer, households, census blocks and the offline list.
class CloudController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
public:
    using Controller::Controller;
};

struct CloudBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
