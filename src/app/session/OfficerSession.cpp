#include "app/session/OfficerSession.h"

#include "app/core/LoadError.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"

#include <utility>

namespace kawero {

OfficerSession::OfficerSession(LocalStore &store, QObject *parent)
    : QObject(parent)
    , store_(store)
{
}

void OfficerSession::restore()
{
    if (std::exchange(restored_, true))
        return;
    try {
        chosen_ = Petugas::fromJson(storedJson(store_, keys::petugasTerpilih));
    } catch (const std::exception &e) {
        restoreError_ = errorText(e);
    }
    badge_ = int(offline::entries(store_).size());
}

bool OfficerSession::choose(const Petugas &officer)
{
    restored_ = true;
    const bool other = officer != chosen_;
    chosen_ = officer;
    store_.write(keys::petugasTerpilih, officer.toJson());
    if (other) {
        ++changes_;
        emit officerChanged();
    }
    return other;
}

void OfficerSession::pick(const Petugas &officer)
{
    picked_ = officer;
    emit pickedChanged();
}

void OfficerSession::setBadge(int count)
{
    badge_ = count;
    emit badgeChanged();
}

} // namespace kawero
