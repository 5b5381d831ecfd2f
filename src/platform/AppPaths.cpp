#include "platform/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace kawero::paths {

QString dataDir(const QString &overrideDir)
{
    const QString dir = overrideDir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : QDir(overrideDir).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace kawero::paths
