#pragma once

#include <QString>

namespace kawero::paths {

// The app's private data folder: the local store and the developer log live here.
// An explicit folder (--data-dir) wins over the platform's location.
QString dataDir(const QString &overrideDir = {});

} // namespace kawero::paths
