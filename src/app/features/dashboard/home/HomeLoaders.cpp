// The reads of HomeController and its pull-to-refresh. Each read catches its own failure, logs
// its fixed text and the error, changes nothing and gives false.
#include "app/features/dashboard/home/HomeController.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"

#include <QPointer>

namespace kawero {

void HomeController::startGetJadwal()
{
    getJadwal();
}

void HomeController::startGetData()
{
    getData();
}

QCoro::Task<bool> HomeController::getJadwal()
{
    QPointer<HomeController> self(this);
    const auto work = pending_.start();
    SheetsGateway &sheets = *context_.sheets;
    RowTable rows;
    std::vector<Jadwal> schedule;
    try {
        rows = co_await sheets.readWorksheet(worksheets::jadwal);
        schedule = Jadwal::fromRows(rows);
    } catch (const std::exception &e) {
        devlog::write(QStringLiteral("Init Error yayaya: ") + errorText(e));
        if (self)
            pesanErrorJadwal_ = officerText(e);
        co_return false;
    }
    if (!self)
        co_return false;
    setJadwal(std::move(schedule));
    context_.store->writeRows(keys::jadwalTerpilih, rows);
    emit changed();
    co_return true;
}

QCoro::Task<bool> HomeController::getDataTemp(WorksheetUse regencies)
{
    QPointer<HomeController> self(this);
    const auto work = pending_.start();
    SheetsGateway &sheets = *context_.sheets;
    try {
        const RowTable rows = co_await sheets.readWorksheet(regencies);
        if (!self)
            co_return false;

        // What the officer list in the store holds, for the developer.
        try {
            const RowTable officers = storedRows(*context_.store, keys::dataPetugas);
            devlog::write(QStringLiteral("data sudah ada ") + QString::number(Petugas::fromRows(officers).size()));
        } catch (const std::exception &e) {
            devlog::write(QStringLiteral("error ini dataPetugas ") + errorText(e));
        }
        devlog::write(QStringLiteral("ini cek ") + kabkotaTerpilih_);

        std::vector<Kabupaten> regencies = Kabupaten::fromRows(rows);
        context_.store->writeRows(keys::grafik, rows);
        setKabupaten(std::move(regencies));
        emit changed();
        co_return true;
    } catch (const std::exception &e) {
        if (self) {
            pesanError_ = officerText(e);
            emit changed();
        }
        devlog::write(QStringLiteral("Init Error: ") + errorText(e));
        co_return false;
    }
}

QCoro::Task<bool> HomeController::getData()
{
    QPointer<HomeController> self(this);
    const auto work = pending_.start();
    ++regencyReads_;
    emit changed();
    bool ok = co_await getDataTemp(worksheets::kabupaten);
    devlog::write(QStringLiteral("cek tahap kedua"));
    if (!ok && self) {
        ok = co_await getDataTemp(worksheets::kabupatenCadangan);
        devlog::write(QStringLiteral("cek tahap pertama"));
        devlog::write(ok ? QStringLiteral("cek salah") : QStringLiteral("log salah salah"));
    }
    if (self) {
        --regencyReads_;
        emit changed();
    }
    co_return ok;
}

void HomeController::refreshData()
{
    refresh();
}

QCoro::Task<bool> HomeController::refresh()
{
    if (!pull_.start())
        co_return false;
    QPointer<HomeController> self(this);
    const auto work = pending_.start();

    // The error of the first step that fails in this refresh: an older one is never shown.
    std::optional<QString> failure;
    if (CloudController *shared = cloud()) {
        QString petugasError;
        const bool petugas = co_await shared->getPetugas(&petugasError);
        if (!self)
            co_return false;
        if (!petugas)
            failure = petugasError;
    }
    const bool data = co_await getData();
    if (!self)
        co_return false;
    if (!data && !failure)
        failure = pesanError_;
    const bool jadwal = co_await getJadwal();
    if (!self)
        co_return false;
    if (!jadwal && !failure)
        failure = pesanErrorJadwal_;

    pull_.finish(!failure);
    if (failure)
        context_.notices->show(*failure, Notices::Error);
    else
        context_.notices->show(QStringLiteral("Berhasil"), Notices::Success);
    co_return !failure;
}

} // namespace kawero
