#pragma once

#include "app/config/AppPages.h"
#include "app/config/Registry.h"
#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "app/core/Notices.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "platform/Clock.h"
#include "support/FakeLocation.h"

#include <QTemporaryDir>

#include <memory>

namespace kawero::test {

// The app's services as the composition root makes them, with a hand-moved clock, a store in a
// fresh temporary folder, and the device's location service as the test sets it. The gateway uses
// the settings given (none: every spreadsheet operation fails as in an app without settings) and
// waits briefly, so that failures end quickly.
struct AppHarness {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    SheetsGateway sheets;
    FakeLocation location; // outlives the controllers, whose requests it ends
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    OfficerSession session{*store};
    AppContext context{store.get(), &clock,   &registry, nullptr,   &notices,
                       &dialogs,    &sheets,  &session,  &location, dir.filePath("documents")};
    Navigator navigator{context, AppPages::routes()};
    Registry qmlRegistry{context};

    explicit AppHarness(Settings settings = {})
        : sheets(std::move(settings), clock, TransportOptions{1500, 3, 5, 20})
    {
        context.navigator = &navigator;
    }
};

} // namespace kawero::test
