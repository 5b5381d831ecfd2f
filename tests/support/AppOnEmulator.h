#pragma once

#include "gateway/GatewayFixture.h"
#include "support/AppHarness.h"

namespace kawero::test {

// The app's services as the composition root makes them, with the gateway on the spreadsheet
// emulator; the emulator keeps the app's time.
struct AppOnEmulator {
    GatewayFixture service;
    AppHarness app{service.settings()};

    AppOnEmulator()
    {
        service.emulator.setClock([this] { return app.clock.now().toSecsSinceEpoch(); });
    }
};

} // namespace kawero::test
