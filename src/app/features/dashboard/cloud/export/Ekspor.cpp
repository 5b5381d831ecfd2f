/*
 * Turns a supervisor's export request into one background run of the workbook writer. Each public
 * call pairs a static table with the model's shared list and hands both to start(), which refuses
 * or claims the single slot; write() then awaits the worker, frees the slot and reports the
 * outcome.
 */
#include "app/features/dashboard/cloud/export/Ekspor.h"

#include "app/core/DevLog.h"
#include "data/Offload.h"

namespace kawero {

namespace {

// The list a model shows, shared with it.
workbooks::Records<Sampel> listOf(const SampelModel *households)
{
    return households ? workbooks::Records<Sampel>{households->records(), households->subset()}
                      : workbooks::Records<Sampel>{};
}

workbooks::Records<Updating> listOf(const UpdatingModel *blocks)
{
    // A null subset makes Records read the whole vector in its own order.
    return blocks ? workbooks::Records<Updating>{blocks->records(), nullptr} : workbooks::Records<Updating>{};
}

} // namespace

Ekspor::Ekspor(QString documentsDir, QObject *parent)
    : QObject(parent)
    , documentsDir_(std::move(documentsDir))
{
}

bool Ekspor::tempPencacahan(SampelModel *households)
{
    return start(workbooks::pencacahan(), households, listOf(households));
}

bool Ekspor::tempPemeriksaan(SampelModel *households)
{
    return start(workbooks::pemeriksaan(), households, listOf(households));
}

bool Ekspor::tempMutakhir(UpdatingModel *blocks)
{
    return start(workbooks::mutakhir(), blocks, listOf(blocks));
}

template <class Record>
bool Ekspor::start(const workbooks::Template<Record> &t, const QObject *model, workbooks::Records<Record> records)
{
    // The model is tested here because listOf() turns null into an empty list, which would
    // otherwise be reported as nothing to export.
    if (!model || sedangEkspor_) {
        devlog::write(QStringLiteral("export %1 not started: %2")
                          .arg(QString::fromUtf8(t.fileName),
                               model ? QStringLiteral("another export is under way") : QStringLiteral("no list")));
        return false;
    }
    // Set before the signal and the launch, so a handler of changed() that asks for another export
    // is already refused.
    sedangEkspor_ = true;
    emit changed();
    write(t, std::move(records));
    return true;
}

template <class Record>
QCoro::Task<> Ekspor::write(const workbooks::Template<Record> &t, workbooks::Records<Record> records)
{
    // The work holds the list (shared) and the static table; should the controller go away first,
    // the file is still written and nothing here resumes.
    auto writing = offload(this, [&t, records = std::move(records), dir = documentsDir_] {
        return workbooks::writeWorkbook(t, records, dir);
    });
    const workbooks::Outcome outcome = co_await writing;
    // Cleared before selesai, so its handler can start the next export at once.
    sedangEkspor_ = false;
    emit changed();
    // An empty list also has ok false, so empty must be tested before falling back to Error.
    emit selesai(outcome.ok ? Notices::Success : outcome.empty ? Notices::Warning : Notices::Error, outcome.message);
}

} // namespace kawero
