#pragma once

#include <QStringList>

// serve --data FILE [--port N] [--port-file F] [--quiet]: runs until SIGINT or SIGTERM.
int runServe(const QStringList &arguments);
