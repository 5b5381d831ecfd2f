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

#include <QCoro/QCoroSignal>

namespace kawero {

PengirimanJawaban::PengirimanJawaban(AppContext &context, QObject *parent)
    : Controller(parent)
    , context_(context)
{
}

PengirimanJawaban &PengirimanJawaban::of(AppContext &context)
{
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
        devlog::write(QStringLiteral("jawaban ruta %1 belum tersimpan di disk; tetap dikirim").arg(no));
    co_return queued.persisted;
}

QCoro::Task<bool> PengirimanJawaban::simpan(QString no, Json answers)
{
    const auto work = pending_.start();
    const bool persisted = co_await tulisDulu(no, std::move(answers));
    context_.session->setBadge(int(offline::entries(*context_.store).size()));
    co_return persisted;
}

bool PengirimanJawaban::syncing()
{
    // A cloud controller not made yet has no sync under way.
    ControllerRegistry &registry = *context_.registry;
    return registry.isCreated<CloudController>() && registry.find<CloudController>()->syncing();
}

QCoro::Task<> PengirimanJawaban::giliran()
{
    for (;;) {
        if (sending_) {
            co_await antrean_.wait();
        } else if (syncing()) {
            co_await qCoro(context_.registry->find<CloudController>(), &Controller::changed);
        } else {
            sending_ = true;
            co_return;
        }
    }
}

void PengirimanJawaban::lepasGiliran()
{
    sending_ = false;
    antrean_.resumeAll();
}

QCoro::Task<PengirimanJawaban::Hasil> PengirimanJawaban::kirim(QString no, Json answers, std::function<void()> aman)
{
    const auto work = pending_.start();
    // On disk before anything is sent: a process killed from here on finds them in the list.
    co_await tulisDulu(no, answers);
    if (aman)
        aman();

    co_await giliran();
    bool sent = false;
    try {
        const Worksheet sheet = co_await context_.sheets->requireWorksheet(worksheets::sampelJawaban);
        sent = co_await sheet.writeRowByKey(no, answers);
        if (!sent)
            devlog::write(QStringLiteral("Jawaban belum terkirim: worksheet \"sampel\" tanpa baris judul"));
    } catch (const std::exception &e) {
        devlog::write(QStringLiteral("Jawaban belum terkirim: ") + errorText(e));
    }

    LocalStore &store = *context_.store;
    int waiting = 0;
    if (sent) {
        waiting = (co_await offline::removeSent(store, no.toStdString(), answers)).count;
        // The households are read again, so that the sample tab shows what was written.
        if (auto *cloud = context_.registry->find<CloudController>())
            cloud->startGetSampel();
    } else {
        waiting = int(offline::entries(store).size());
    }
    context_.session->setBadge(waiting);
    lepasGiliran();
    co_return sent ? Hasil::Terkirim : Hasil::Tersimpan;
}

} // namespace kawero
