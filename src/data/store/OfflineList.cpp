#include "data/store/OfflineList.h"

#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <algorithm>

namespace kawero::offline {

Json entries(const LocalStore &store)
{
    const auto stored = store.read(keys::listoffline);
    if (!stored || !stored->is_array()
        || !std::all_of(stored->begin(), stored->end(), [](const Json &e) { return e.is_object(); }))
        return Json::array();
    return *stored;
}

QueueResult queue(LocalStore &store, const Json &entry)
{
    Json list = entries(store);
    const Json &id = entry.at("id");
    const auto same = std::find_if(list.begin(), list.end(), [&](const Json &e) {
        const auto it = e.find("id");
        return it != e.end() && *it == id;
    });
    if (same != list.end())
        *same = entry;
    else
        list.push_back(entry);
    const int count = int(list.size());
    const bool persisted = store.writeDurably(keys::listoffline, std::move(list));
    return {count, persisted};
}

} // namespace kawero::offline
