#pragma once

#include <QLoggingCategory>
#include <QString>

// The app layer's lines in the developer log: fixed texts and error texts that help a developer
// follow the app. Never shown to the user; never given a secret.
Q_DECLARE_LOGGING_CATEGORY(lcDev)

namespace kawero::devlog {

// Writes one line to the developer log.
void write(const QString &text);

} // namespace kawero::devlog
