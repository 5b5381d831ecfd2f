#pragma once

#include <QString>

namespace kawero::paths {

// The app's private data folder: the local store and the developer log live here. Created when
// missing and made its owner's alone (0700). An explicit folder (--data-dir) wins over the
// platform's location.
QString dataDir(const QString &overrideDir = {});

// The app's private documents folder: "documents" inside the data folder (under --data-dir when
// one is given). Not created here.
QString documentsDir(const QString &overrideDir = {});

// The export folder: "KAWERO" inside documentsDir, created (with any missing parents) when it is
// missing. Logs the documents folder, then "ada path" when the export folder was there or "buat
// path" before creating it. Gives the folder's path once it exists, or an empty text when it could
// not be created (logged).
QString createFolderInAppDocDir(const QString &documentsDir);

} // namespace kawero::paths
