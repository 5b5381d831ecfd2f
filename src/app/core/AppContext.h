#pragma once

#include "app/core/Turn.h"

#include <QString>

namespace kawero {

class Clock;
class ControllerRegistry;
class Dialogs;
class LocalStore;
class Location;
class Navigator;
class Notices;
class OfficerSession;
class SheetsGateway;
class StoredLists;

// The services every controller may need, made once by the composition root.
struct AppContext {
    LocalStore *store = nullptr;
    Clock *clock = nullptr;
    ControllerRegistry *registry = nullptr;
    Navigator *navigator = nullptr;
    Notices *notices = nullptr;
    Dialogs *dialogs = nullptr;
    SheetsGateway *sheets = nullptr;
    OfficerSession *session = nullptr;
    Location *location = nullptr;
    QString documentsDir; // the app's documents folder (exports go into its folder "KAWERO")
    StoredLists *storedLists = nullptr; // the sample tab's lists, read from the store at start
    // Writes into the households' rows of "sampel" (a questionnaire's send, the offline list's
    // sync) go one at a time, so that two never write the same household together.
    Turn sampelWrites{};
};

} // namespace kawero
