#pragma once

#include <QStringList>

// serve --data FILE [--port N] [--port-file F] [--quiet] [--quota] [--quota-per-user N]
//       [--quota-per-project N]: runs until SIGINT or SIGTERM.
int runServe(const QStringList &arguments);
