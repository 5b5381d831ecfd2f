#pragma once

#include <QString>

#include <functional>

// The developer log's sink: every Qt message goes to stderr and to a file in the app's data
// folder. Each layer names its own logging categories ("kawero.dev", "kawero.store",
// "kawero.sheets"); none of them is ever given a secret.
namespace kawero::applog {

// Routes every Qt message to stderr and, when logFile is not empty, appends it to that file.
void install(const QString &logFile);

// Receives the message of every line written in one of the app's categories ("kawero.*"), as it is
// written, from any thread. Returns an id for removeListener.
using Listener = std::function<void(const char *category, const QString &message)>;
int addListener(Listener listener);
void removeListener(int id);

} // namespace kawero::applog
