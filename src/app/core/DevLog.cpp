#include "app/core/DevLog.h"

Q_LOGGING_CATEGORY(lcDev, "kawero.dev")

namespace kawero::devlog {

void write(const QString &text)
{
    qCInfo(lcDev).noquote() << text;
}

} // namespace kawero::devlog
