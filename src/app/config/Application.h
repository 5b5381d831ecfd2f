#pragma once

#include "app/core/AppContext.h"

#include <QString>

#include <memory>

class QQmlApplicationEngine;

namespace kawero {

class Registry;

// The composition root: opens the store, makes the services and the registry, publishes them to
// QML and loads the window on the first route.
class Application {
public:
    struct Options {
        QString dataDir;      // --data-dir; empty: the platform's app data folder
        QString tourDir;      // --tour: render every screen to PNG files there, then quit
        QString settingsFile; // --settings; empty: KAWERO_SETTINGS, then the config folder
        QString tourUntil;    // --tour-until: how far the tour goes ("end" when empty)
    };

    explicit Application(Options options);
    ~Application();

    // Runs the event loop (or the tour); the process's exit code.
    int run();

    // Publishes the services of context to QML (also used by the QML tests).
    static void publish(AppContext &context, Registry &registry);
    // Fonts and the QML style the screens are drawn with.
    static void prepareGui();

private:
    Options options_;
    AppContext context_;
    struct Services;
    std::unique_ptr<Services> services_;
};

} // namespace kawero
