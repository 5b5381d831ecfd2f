#pragma once

#include "app/config/AppPages.h"
#include "app/config/Registry.h"
#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "app/core/Notices.h"
#include "data/store/LocalStore.h"
#include "platform/Clock.h"

#include <QTemporaryDir>

#include <memory>

namespace kawero::test {

// The app's services as the composition root makes them, with a hand-moved clock and a store in
// a fresh temporary folder.
struct AppHarness {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock clock{QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    AppContext context{store.get(), &clock, &registry, nullptr, &notices, &dialogs, nullptr};
    Navigator navigator{context, AppPages::routes()};
    Registry qmlRegistry{registry};

    AppHarness() { context.navigator = &navigator; }
};

} // namespace kawero::test
