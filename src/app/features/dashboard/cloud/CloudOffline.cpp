// The offline list's side of CloudController: sending the queued questionnaire results and the
// count on the header's button.
#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/Notices.h"
#include "data/records/Fields.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"

#include <QPointer>

namespace kawero {

namespace {

// The row key of an entry: its "id", the household's "no".
QString keyOf(const Json &entry)
{
    const Json *id = fields::find(entry, "id");
    if (!id || id->is_null() || id->is_object() || id->is_array())
        return {};
    return fields::textForm(*id);
}

} // namespace

void CloudController::updatebadges(int count)
{
    session_.setBadge(count);
}

QCoro::Task<CloudController::SyncResult> CloudController::updateOffline()
{
    LocalStore &store = *context_.store;
    if (syncing_)
        co_return SyncResult{};
    const std::optional<Json> stored = store.read(keys::listoffline);
    if (!stored || !stored->is_array())
        co_return SyncResult{}; // nothing queued yet
    const Json entries = offline::entries(store);
    if (entries.empty()) {
        devlog::write(QStringLiteral("kosong"));
        co_return SyncResult{true, 0, 0};
    }

    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    syncing_ = true;
    emit changed();
    std::vector<KeyedValues> rows;
    rows.reserve(entries.size());
    for (const Json &entry : entries)
        rows.push_back({keyOf(entry), entry});
    std::vector<RowWrite> outcomes;
    try {
        const std::optional<Worksheet> sheet =
            co_await context_.sheets->openWorksheet(worksheets::sampelOffline);
        if (sheet)
            outcomes = co_await sheet->writeRowsByKey(std::move(rows));
    } catch (const std::exception &) {
        // No network, the service's refusal, no worksheet: everything stays queued.
    }
    if (!self)
        co_return SyncResult{};

    Json delivered = Json::array();
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i].outcome == RowWrite::Outcome::Written)
            delivered.push_back(entries[i]);
    int waiting;
    if (delivered.empty()) {
        waiting = int(offline::entries(store).size());
    } else {
        // The list is on disk without the delivered entries before the sync goes on.
        waiting = (co_await offline::removeDelivered(store, delivered)).count;
        if (!self)
            co_return SyncResult{};
    }
    syncing_ = false;
    updatebadges(waiting);
    if (delivered.size() == entries.size())
        devlog::write(QStringLiteral("okay"));
    co_return SyncResult{true, int(delivered.size()), waiting};
}

void CloudController::updateKuesioner()
{
    kirimKuesioner();
}

QCoro::Task<CloudController::SyncResult> CloudController::kirimKuesioner()
{
    if (syncing_)
        co_return SyncResult{};
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    startGetPertanyaan();
    const SyncResult sync = co_await updateOffline();
    if (!self)
        co_return sync;
    // The households are read after the sync, so that they show what it wrote.
    startGetSampel();
    if (sync.waiting == 0)
        emit kuesionerTerkirim();
    else
        context_.notices->show(QStringLiteral("%1 kuesioner belum terkirim, coba lagi nanti").arg(sync.waiting),
                               Notices::Warning);
    co_return sync;
}

} // namespace kawero
