#include "app/core/Dialogs.h"

namespace kawero {

void Dialogs::open(const QVariantMap &dialog)
{
    emit openRequested(dialog);
}

void Dialogs::closeTop()
{
    emit closeTopRequested();
}

void Dialogs::closeAll()
{
    emit closeAllRequested();
}

void Dialogs::reportOpened()
{
    ++openCount_;
    emit openCountChanged();
}

void Dialogs::reportClosed()
{
    if (openCount_ > 0)
        --openCount_;
    emit openCountChanged();
}

} // namespace kawero
