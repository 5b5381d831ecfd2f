#include "app/features/dashboard/cloud/StoredLists.h"

#include "app/core/LoadError.h"
#include "data/store/StoreKeys.h"

#include <QtConcurrent/QtConcurrentRun>

namespace kawero {

namespace {

// The rows a stored value holds, sharing its bytes or its table.
std::shared_ptr<const RowTable> rowsOf(const LocalStore::Value &stored)
{
    return stored.rows ? stored.rows : std::make_shared<const RowTable>(RowTable::parseStored(stored.bytes));
}

StoredLists::Reading readValues(LocalStore::Value sampel, LocalStore::Value updating, Petugas officer)
{
    return QtConcurrent::run([sampel = std::move(sampel), updating = std::move(updating), officer = std::move(officer)] {
        auto out = std::make_shared<StoredLists::Lists>();
        try {
            if (sampel)
                out->sampel = officerrows::sampelOf(rowsOf(sampel), officer);
        } catch (const std::exception &e) {
            out->errors << errorText(e);
        }
        try {
            if (updating)
                out->updating = officerrows::updatingOf(rowsOf(updating), officer);
        } catch (const std::exception &e) {
            out->errors << errorText(e);
        }
        return std::shared_ptr<const StoredLists::Lists>(std::move(out));
    });
}

} // namespace

StoredLists::StoredLists(const LocalStore &store, const Petugas &officer)
    : officer_(officer)
    , sampel_(store.value(keys::sampelTerpilih))
    , updating_(store.value(keys::updatingTerpilih))
    , reading_(readValues(sampel_, updating_, officer_))
{
}

StoredLists::Reading StoredLists::read(const LocalStore &store, const Petugas &officer)
{
    return readValues(store.value(keys::sampelTerpilih), store.value(keys::updatingTerpilih), officer);
}

StoredLists::Reading StoredLists::take(const LocalStore &store, const Petugas &officer)
{
    const bool same = reading_ && officer == officer_ && store.value(keys::sampelTerpilih) == sampel_
        && store.value(keys::updatingTerpilih) == updating_;
    std::optional<Reading> early = std::exchange(reading_, std::nullopt);
    sampel_ = {};
    updating_ = {};
    return same ? std::move(*early) : read(store, officer);
}

} // namespace kawero
