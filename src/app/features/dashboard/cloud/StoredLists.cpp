#include "app/features/dashboard/cloud/StoredLists.h"

#include "app/core/LoadError.h"
#include "data/store/StoreKeys.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kawero {

namespace {

StoredLists::Reading readBytes(LocalStore::Bytes sampel, LocalStore::Bytes updating, Petugas officer)
{
    return QtConcurrent::run([sampel = std::move(sampel), updating = std::move(updating), officer = std::move(officer)] {
        auto out = std::make_shared<StoredLists::Lists>();
        try {
            if (sampel)
                out->sampel = officerrows::sampelOf(std::make_shared<const RowTable>(RowTable::parseStored(sampel)), officer);
        } catch (const std::exception &e) {
            out->errors << errorText(e);
        }
        try {
            if (updating)
                out->updating = officerrows::updatingOf(std::make_shared<const RowTable>(RowTable::parseStored(updating)),
                                                        officer);
        } catch (const std::exception &e) {
            out->errors << errorText(e);
        }
        return std::shared_ptr<const StoredLists::Lists>(std::move(out));
    });
}

} // namespace

StoredLists::StoredLists(const LocalStore &store, const Petugas &officer)
    : officer_(officer)
    , sampel_(store.bytes(keys::sampelTerpilih))
    , updating_(store.bytes(keys::updatingTerpilih))
    , reading_(readBytes(sampel_, updating_, officer_))
{
}

StoredLists::Reading StoredLists::read(const LocalStore &store, const Petugas &officer)
{
    return readBytes(store.bytes(keys::sampelTerpilih), store.bytes(keys::updatingTerpilih), officer);
}

StoredLists::Reading StoredLists::take(const LocalStore &store, const Petugas &officer)
{
    const bool same = reading_ && officer == officer_ && store.bytes(keys::sampelTerpilih) == sampel_
        && store.bytes(keys::updatingTerpilih) == updating_;
    std::optional<Reading> early = std::exchange(reading_, std::nullopt);
    sampel_.reset();
    updating_.reset();
    return same ? std::move(*early) : read(store, officer);
}

} // namespace kawero
