#include "data/store/OfflineList.h"

#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "data/store/StoreLog.h"

#include <algorithm>

namespace kawero::offline {

namespace {

// The stored list as it is, damaged elements included; an empty list for anything else.
Json storedList(const LocalStore &store)
{
    std::optional<Json> stored = store.read(keys::listoffline);
    if (!stored || !stored->is_array())
        return Json::array();
    const auto damaged = std::count_if(stored->begin(), stored->end(), [](const Json &e) { return !e.is_object(); });
    if (damaged > 0)
        qCWarning(lcStore).noquote()
            << QStringLiteral("local store: %1 element(s) of the offline list are no entries; kept, not sent").arg(damaged);
    return std::move(*stored);
}

} // namespace

Json entries(const LocalStore &store)
{
    Json usable = Json::array();
    for (Json &e : storedList(store))
        if (e.is_object())
            usable.push_back(std::move(e));
    return usable;
}

QCoro::Task<QueueResult> removeDelivered(LocalStore &store, Json delivered)
{
    Json list = storedList(store);
    Json kept = Json::array();
    for (Json &e : list) {
        const bool gone = e.is_object() && std::find(delivered.begin(), delivered.end(), e) != delivered.end();
        if (!gone)
            kept.push_back(std::move(e));
    }
    const int count = int(std::count_if(kept.begin(), kept.end(), [](const Json &e) { return e.is_object(); }));
    const bool persisted = kept.empty() ? co_await store.removeDurably(keys::listoffline)
                                        : co_await store.writeDurably(keys::listoffline, std::move(kept));
    co_return QueueResult{count, persisted};
}

QCoro::Task<QueueResult> queue(LocalStore &store, Json entry)
{
    Json list = storedList(store);
    const Json &id = entry.at("id");
    const auto same = std::find_if(list.begin(), list.end(), [&](const Json &e) {
        if (!e.is_object())
            return false;
        const auto it = e.find("id");
        return it != e.end() && *it == id;
    });
    if (same != list.end())
        *same = entry;
    else
        list.push_back(entry);
    const int count = int(std::count_if(list.begin(), list.end(), [](const Json &e) { return e.is_object(); }));
    const bool persisted = co_await store.writeDurably(keys::listoffline, std::move(list));
    co_return QueueResult{count, persisted};
}

} // namespace kawero::offline
