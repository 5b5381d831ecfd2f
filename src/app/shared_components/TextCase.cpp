#include "app/shared_components/TextCase.h"

namespace kawero {

QString TextCase::capitalizeFirst(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    // The first character may take two code units (a letter outside the basic plane).
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(first).toUpper() + text.mid(first).toLower();
}

} // namespace kawero
