#include "app/core/Dialogs.h"

#include <algorithm>

namespace kawero {

int Dialogs::open(const QVariantMap &dialog)
{
    const int id = nextId_++;
    open_.push_back(id);
    emit openCountChanged();
    emit openRequested(id, dialog);
    return id;
}

bool Dialogs::forget(int id)
{
    const auto it = std::find(open_.begin(), open_.end(), id);
    if (it == open_.end())
        return false;
    open_.erase(it);
    emit openCountChanged();
    return true;
}

void Dialogs::close(int id)
{
    if (forget(id))
        emit closeRequested(id);
}

void Dialogs::closeTop()
{
    if (!open_.empty())
        close(open_.back());
}

void Dialogs::closeAll()
{
    while (!open_.empty())
        closeTop();
}

bool Dialogs::isOpen(int id) const
{
    return std::find(open_.begin(), open_.end(), id) != open_.end();
}

void Dialogs::reportClosed(int id)
{
    forget(id);
}

} // namespace kawero
