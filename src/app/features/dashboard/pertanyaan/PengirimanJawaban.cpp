/*
 * Takes a household's answers through write-ahead, send and clean-up. simpan does only the first
 * step; kirim goes on to send whatever the offline list then holds for the household, not just the
 * answers it was handed. The sampelWrites turn is held from reading that entry until the confirmed
 * keys have left the list, so the entry sent and the entry trimmed belong to one write. Confirmed
 * answers are also kept in terkirim_ until a reload shows them, which terkirimUntuk decides by
 * comparing reload numbers. A failed disk commit hands the aman callback on to ulangSimpan.
 */
#include "app/features/dashboard/pertanyaan/PengirimanJawaban.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "platform/Clock.h"

#include <QPointer>

#include <algorithm>

namespace kawero {

namespace {

// The household's queued answers, without its "id"; empty when nothing of it waits.
Json queuedFor(const LocalStore &store, const QString &no)
{
    const Json id = no.toStdString();
    for (Json &entry : offline::entries(store)) {
        // An entry without "id" compares as null, which never equals a string, so it is passed
        // over.
        if (entry.value("id", Json()) != id)
            continue;
        entry.erase("id");
        return entry;
    }
    return Json::object();
}

// Translates only what the write itself reported. For Written, Tidak is provisional: kirim still
// turns it into KolomTidakAda or MasihAntre. With no default label, a compiler can report an
// Outcome added later and not handled here.
PengirimanJawaban::Sebab sebabOf(RowWrite::Outcome outcome)
{
    using Outcome = RowWrite::Outcome;
    switch (outcome) {
    case Outcome::Written:
        return PengirimanJawaban::Sebab::Tidak;
    case Outcome::NotFound:
        return PengirimanJawaban::Sebab::RutaTidakAda;
    case Outcome::Moved:
        return PengirimanJawaban::Sebab::BarisBergeser;
    case Outcome::NotWritten:
        return PengirimanJawaban::Sebab::TanpaJudul;
    case Outcome::NoColumn:
        return PengirimanJawaban::Sebab::KolomTidakAda;
    case Outcome::Failed:
        break;
    }
    return PengirimanJawaban::Sebab::Gagal;
}

} // namespace

PengirimanJawaban::PengirimanJawaban(AppContext &context, QObject *parent)
    : Controller(parent)
    , context_(context)
{
}

PengirimanJawaban &PengirimanJawaban::of(AppContext &context)
{
    // The cloud controller goes in first because terkirimUntuk and kirim look it up in the
    // registry; without it no reload would follow a send.
    ControllerRegistry &registry = *context.registry;
    if (!registry.isRegistered<CloudController>())
        registry.put(std::make_unique<CloudController>(context), true);
    if (auto *registered = registry.find<PengirimanJawaban>())
        return *registered;
    return *registry.put(std::make_unique<PengirimanJawaban>(context), true);
}

QCoro::Task<bool> PengirimanJawaban::tulisDulu(QString no, Json answers)
{
    answers["id"] = no.toStdString();
    const offline::QueueResult queued = co_await offline::queue(*context_.store, std::move(answers));
    if (!queued.persisted)
        devlog::write(QStringLiteral("jawaban ruta %1 belum tersimpan di disk; disimpan ulang").arg(no));
    co_return queued.persisted;
}

QCoro::Task<> PengirimanJawaban::ulangSimpan(std::function<void(bool)> aman)
{
    QPointer<PengirimanJawaban> self(this);
    const auto work = pending_.start();
    // The waits run 1000, 2000, 4000, 8000, 16000, 32000 and then 60000 ms, since doubling 32000
    // would pass the limit; from there on it stays at 60000. There is no limit on the number of
    // tries.
    for (int waitMs = kUlangSimpanAwalMs;; waitMs = std::min(2 * waitMs, kUlangSimpanMaksMs)) {
        co_await context_.clock->wait(waitMs, this);
        if (!self)
            co_return;
        if ((co_await offline::persistAgain(*context_.store)).persisted)
            break;
        if (!self)
            co_return;
        devlog::write(QStringLiteral("daftar offline belum tersimpan di disk; dicoba lagi"));
    }
    if (aman)
        aman(true);
}

QCoro::Task<bool> PengirimanJawaban::simpan(QString no, Json answers, std::function<void(bool)> aman)
{
    const auto work = pending_.start();
    const bool persisted = co_await tulisDulu(no, std::move(answers));
    context_.session->setBadge(int(offline::entries(*context_.store).size()));
    if (aman)
        aman(persisted);
    // Not awaited: a QCoro task starts at once and runs on when its handle is dropped, so the
    // caller learns of the failed commit now and aman hears of the later success.
    if (!persisted)
        ulangSimpan(std::move(aman));
    co_return persisted;
}

Json PengirimanJawaban::terkirimUntuk(const QString &no) const
{
    const auto it = terkirim_.find(no);
    if (it == terkirim_.end())
        return Json::object();
    const auto *cloud = context_.registry->find<CloudController>();
    // If the send started reload 5 and reload 4 is the last one applied, the answers are still
    // returned; from 5 on the list holds them. Without a cloud controller nothing can show them,
    // so they are returned too.
    if (cloud && cloud->sampelDiterapkan() >= it->second.reload)
        return Json::object(); // the list on screen was read after the write
    return it->second.answers;
}

QCoro::Task<PengirimanJawaban::Hasil> PengirimanJawaban::kirim(QString no, Json answers, std::function<void(bool)> aman)
{
    QPointer<PengirimanJawaban> self(this);
    const auto work = pending_.start();
    // On disk before anything is sent: a process killed from here on finds them in the list.
    const bool persisted = co_await tulisDulu(no, answers);
    if (aman)
        aman(persisted);

    Turn &turn = context_.sampelWrites;
    co_await turn.take();
    LocalStore &store = *context_.store;
    // The household's whole entry: answers queued for it earlier leave with these. A sync that
    // ran meanwhile may have sent it all.
    const Json entry = queuedFor(store, no);
    RowWrite write;
    if (entry.empty()) {
        // Counts as sent, yet write.written stays empty, so the block under wrote is skipped:
        // nothing is removed and no reload is started.
        write.outcome = RowWrite::Outcome::Written;
    } else {
        // Failures end here as an outcome. An exception leaving kirim would skip turn.release()
        // below, and the next writer of "sampel" would wait for a turn still taken.
        try {
            const Worksheet sheet = co_await context_.sheets->requireWorksheet(worksheets::sampelJawaban);
            write = co_await sheet.writeRowByKey(no, entry, NewKeys::Refuse);
        } catch (const std::exception &e) {
            devlog::write(QStringLiteral("Jawaban belum terkirim: ") + errorText(e));
            write.outcome = RowWrite::Outcome::Failed;
        }
    }

    Hasil hasil;
    hasil.sebab = sebabOf(write.outcome);
    for (const std::string &key : write.noColumn)
        hasil.tanpaKolom << toQString(key);
    if (!hasil.tanpaKolom.isEmpty()) {
        devlog::write(QStringLiteral("Jawaban ruta %1 tanpa kolom di lembar \"sampel\": %2")
                          .arg(no, hasil.tanpaKolom.join(QStringLiteral(", "))));
        // Only a successful write is downgraded to the missing columns; a failed or moved one
        // keeps its own reason.
        if (write.outcome == RowWrite::Outcome::Written)
            hasil.sebab = Sebab::KolomTidakAda;
    }
    if (write.outcome == RowWrite::Outcome::NotFound)
        devlog::write(QStringLiteral("Jawaban ruta %1 belum terkirim: tidak ada di lembar \"sampel\"").arg(no));
    else if (write.outcome == RowWrite::Outcome::Moved)
        devlog::write(QStringLiteral("Jawaban ruta %1 belum terkirim: baris \"sampel\" bergeser").arg(no));

    const bool wrote = write.outcome == RowWrite::Outcome::Written && !write.written.empty();
    int waiting = 0;
    if (wrote) {
        // The values go along with the keys: if "5" was sent and the officer has since saved "7"
        // for the same question, the entry no longer matches and "7" stays queued.
        Json sent = Json::object();
        for (const std::string &key : write.written)
            sent[key] = entry.at(key);
        Json id = no.toStdString();
        waiting = (co_await offline::removeSent(store, std::move(id), std::move(sent))).count;
        if (self) {
            // The households are read again, so that the sample tab shows what was written; until
            // that reload is on screen the questionnaire lays the sent answers over the row.
            Terkirim &kept = terkirim_[no];
            for (const std::string &key : write.written)
                kept.answers[key] = entry.at(key);
            // The number is read after the reload is started, so that it names this reload; read
            // before, it could name one that fetched the row ahead of the write.
            if (auto *cloud = context_.registry->find<CloudController>()) {
                cloud->startGetSampel();
                kept.reload = cloud->sampelDimulai();
            }
        }
    } else {
        waiting = int(offline::entries(store).size());
    }
    // Released only after the sent answers have left the list, so the next holder of the turn does
    // not send them again.
    turn.release();
    context_.session->setBadge(waiting);
    // Checked only when all else went well, so that it never hides a more specific reason.
    if (hasil.terkirim() && !queuedFor(store, no).empty())
        hasil.sebab = Sebab::MasihAntre;

    if (!persisted) {
        if (hasil.terkirim()) {
            if (aman)
                aman(true); // in the household's row: safe whatever the disk does
        } else if (self) {
            ulangSimpan(std::move(aman));
        }
    }
    co_return hasil;
}

} // namespace kawero
