#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcPlatform, "kawero.platform")

namespace kawero::paths {

namespace {

QString dataPath(const QString &overrideDir)
{
    return overrideDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : QDir(overrideDir).absolutePath();
}

} // namespace

QString dataDir(const QString &overrideDir)
{
    const QString dir = dataPath(overrideDir);
    QDir().mkpath(dir);
    // The store and the log live here: the folder is its owner's alone, whatever mode it had.
    if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qCWarning(lcPlatform).noquote() << "cannot make the data folder private:" << dir;
    return dir;
}

QString documentsDir(const QString &overrideDir)
{
    return QDir(dataPath(overrideDir)).filePath(QStringLiteral("documents"));
}

QString createFolderInAppDocDir(const QString &documentsDir)
{
    qCInfo(lcPlatform).noquote() << documentsDir;
    const QString folder = documentsDir + QStringLiteral("/KAWERO");
    // The folder is the app's own, so no storage permission is asked for: the desktop has none to
    // ask, and a phone grants its app's private documents folder without asking.
    if (QFileInfo(folder).isDir()) {
        qCInfo(lcPlatform).noquote() << "ada path";
        return folder;
    }
    qCInfo(lcPlatform).noquote() << "buat path";
    if (!QDir().mkpath(folder)) {
        qCWarning(lcPlatform).noquote() << "cannot create the export folder" << folder;
        return {};
    }
    return folder;
}

} // namespace kawero::paths
