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

// The entry of list whose "id" is id, or the end.
Json::iterator entryOf(Json &list, const Json &id)
{
    return std::find_if(list.begin(), list.end(), [&](const Json &e) {
        if (!e.is_object())
            return false;
        const auto it = e.find("id");
        return it != e.end() && *it == id;
    });
}

int usableCount(const Json &list)
{
    return int(std::count_if(list.begin(), list.end(), [](const Json &e) { return e.is_object(); }));
}

// Writes the list, or removes the key when it is empty; resumes once that is on disk.
QCoro::Task<QueueResult> persist(LocalStore &store, Json list)
{
    const int count = usableCount(list);
    const bool persisted = list.empty() ? co_await store.removeDurably(keys::listoffline)
                                        : co_await store.writeDurably(keys::listoffline, std::move(list));
    co_return QueueResult{count, persisted};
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
    co_return co_await persist(store, std::move(kept));
}

QCoro::Task<QueueResult> queue(LocalStore &store, Json entry)
{
    Json list = storedList(store);
    const Json &id = entry.at("id");
    const auto same = entryOf(list, id);
    if (same == list.end()) {
        list.push_back(entry);
    } else {
        Json &queued = *same;
        queued.erase("id");
        for (const auto &[key, value] : entry.items())
            if (key != "id")
                queued[key] = value;
        queued["id"] = id;
    }
    co_return co_await persist(store, std::move(list));
}

QCoro::Task<QueueResult> removeSent(LocalStore &store, Json id, Json sent)
{
    std::vector<std::pair<Json, Json>> one;
    one.emplace_back(std::move(id), std::move(sent));
    co_return co_await removeSent(store, std::move(one));
}

QCoro::Task<QueueResult> removeSent(LocalStore &store, std::vector<std::pair<Json, Json>> sent)
{
    Json list = storedList(store);
    bool changed = false;
    for (const auto &[id, answers] : sent) {
        const auto same = entryOf(list, id);
        if (same == list.end())
            continue;
        const std::size_t before = same->size();
        for (const auto &[key, value] : answers.items()) {
            const auto it = same->find(key);
            if (key != "id" && it != same->end() && *it == value)
                same->erase(it);
        }
        if (same->size() == before)
            continue;
        changed = true;
        if (same->size() == 1)
            list.erase(same);
    }
    if (!changed)
        co_return QueueResult{usableCount(list), true};
    co_return co_await persist(store, std::move(list));
}

QCoro::Task<QueueResult> persistAgain(LocalStore &store)
{
    Json list = storedList(store);
    co_return co_await persist(store, std::move(list));
}

} // namespace kawero::offline
