// The offline list's side of CloudController: sending the queued questionnaire results and the
// count on the header's button.
#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/core/Notices.h"
#include "data/records/Fields.h"
#include "data/records/Pertanyaan.h"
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
    using Outcome = RowWrite::Outcome;
    LocalStore &store = *context_.store;
    if (syncing_)
        co_return SyncResult{};
    const std::optional<Json> stored = store.read(keys::listoffline);
    if (!stored || !stored->is_array())
        co_return SyncResult{}; // nothing queued yet
    if (offline::entries(store).empty()) {
        devlog::write(QStringLiteral("kosong"));
        co_return SyncResult{true, 0, 0};
    }

    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    syncing_ = true;
    emit changed();
    // After a questionnaire's send under way: it may take its household's entry out meanwhile.
    Turn &turn = context_.sampelWrites;
    co_await turn.take();
    const Json entries = offline::entries(store);
    std::vector<KeyedValues> rows;
    rows.reserve(entries.size());
    for (const Json &entry : entries)
        rows.push_back({keyOf(entry), entry});
    std::vector<RowWrite> outcomes;
    try {
        const std::optional<Worksheet> sheet =
            co_await context_.sheets->openWorksheet(worksheets::sampelOffline);
        if (sheet)
            outcomes = co_await sheet->writeRowsByKey(std::move(rows), NewKeys::Refuse);
    } catch (const std::exception &e) {
        // No network, the service's refusal, no worksheet: everything stays queued.
        devlog::write(QStringLiteral("sinkron offline gagal: ") + errorText(e));
    }

    SyncResult result{true, 0, 0};
    std::vector<std::pair<Json, Json>> sent;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RowWrite &write = i < outcomes.size() ? outcomes[i] : RowWrite{};
        const Json &entry = entries[i];
        bool whole = write.outcome == Outcome::Written;
        for (const std::string &key : write.noColumn) {
            if (key == "id")
                continue;
            whole = false;
            if (!result.noColumn.contains(toQString(key)))
                result.noColumn << toQString(key);
        }
        if (write.outcome == Outcome::Written && !write.written.empty()) {
            Json answers = Json::object();
            for (const std::string &key : write.written)
                answers[key] = entry.at(key);
            sent.emplace_back(entry.at("id"), std::move(answers));
        }
        result.sent += whole ? 1 : 0;
        result.notFound += write.outcome == Outcome::NotFound ? 1 : 0;
        result.moved += write.outcome == Outcome::Moved ? 1 : 0;
        result.failed += write.outcome == Outcome::Failed || write.outcome == Outcome::NotWritten ? 1 : 0;
        if (write.outcome == Outcome::NotFound)
            devlog::write(QStringLiteral("ruta %1 tidak ada di lembar \"sampel\"; jawabannya tetap di antrean")
                              .arg(keyOf(entry)));
    }
    if (!result.noColumn.isEmpty())
        devlog::write(QStringLiteral("kolom tidak ada di lembar \"sampel\": ") + result.noColumn.join(QStringLiteral(", ")));
    // The list is on disk without the answers delivered before the sync goes on.
    result.waiting = sent.empty() ? int(offline::entries(store).size())
                                  : (co_await offline::removeSent(store, std::move(sent))).count;
    turn.release();
    if (!self)
        co_return result;
    syncing_ = false;
    updatebadges(result.waiting);
    if (result.waiting == 0)
        devlog::write(QStringLiteral("okay"));
    emit changed();
    co_return result;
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
    if (sync.waiting == 0) {
        emit kuesionerTerkirim();
        co_return sync;
    }
    QString pesan = QStringLiteral("%1 kuesioner belum terkirim").arg(sync.waiting);
    if (sync.notFound > 0)
        pesan += QStringLiteral("; %1 ruta tidak ditemukan di spreadsheet (hubungi pengawas)").arg(sync.notFound);
    if (!sync.noColumn.isEmpty()) {
        std::vector<Pertanyaan> questions;
        if (const std::optional<Json> stored = context_.store->read(keys::daftarPertanyaan); stored && stored->is_array())
            try {
                questions = Pertanyaan::fromJsonList(*stored);
            } catch (const std::exception &) {
                questions.clear();
            }
        pesan += QStringLiteral("; kolom pertanyaan ini tidak ada di spreadsheet (hubungi admin): %1")
                     .arg(Pertanyaan::teksUntuk(questions, sync.noColumn).join(QStringLiteral("; ")));
    }
    if (sync.moved > 0 || sync.failed > 0)
        pesan += QStringLiteral(", coba lagi nanti");
    context_.notices->show(pesan, Notices::Warning);
    co_return sync;
}

} // namespace kawero
