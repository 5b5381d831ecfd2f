#pragma once

#include "app/core/Controller.h"

namespace kawero {

struct AppContext;

// State and operations of one visit of a household questionnaire.
class PertanyaanController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
public:
    using Controller::Controller;
};

struct PertanyaanBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
