// The six loaders of CloudController: each reads one worksheet, and on success replaces its list
// in memory and its key in the store; on failure it logs its fixed text and the error and changes
// nothing. Households and census blocks are read as the officer's share of their worksheets.
// Loaders started together read together: their reads on one account go out in the same requests.
// A run refused for the service's quota is tried again in the background (CloudController.cpp).
#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/features/dashboard/cloud/OfficerRows.h"
#include "data/Offload.h"
#include "data/records/Pertanyaan.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <QPointer>

namespace kawero {

namespace {

// The officer's rows of the use's worksheet as the service gives them: his share, or every row
// when it could not give the share (sampelOf and updatingOf filter either); an empty table,
// without asking, when no row can be his.
QCoro::Task<RowTable> officerShare(SheetsGateway &sheets, WorksheetUse use, Petugas officer)
{
    std::optional<std::vector<CellEquals>> conditions = officerrows::conditionsOf(officer);
    if (!conditions)
        co_return RowTable();
    ShareResult share = co_await sheets.readShareTogether(std::move(use), std::move(*conditions));
    co_return share.take();
}

// Every row of the use's worksheet.
QCoro::Task<RowTable> wholeWorksheet(SheetsGateway &sheets, WorksheetUse use)
{
    ShareResult whole = co_await sheets.readShareTogether(std::move(use));
    co_return whole.take();
}

} // namespace

void CloudController::startGetSampel()
{
    getSampel();
}

void CloudController::startGetUpdating()
{
    getUpdating();
}

void CloudController::startGetPetugas()
{
    getPetugas();
}

void CloudController::startGetGk()
{
    getGk();
}

void CloudController::startGetPertanyaan()
{
    getPertanyaan();
}

void CloudController::startGetFenomena()
{
    getFenomena();
}

QCoro::Task<bool> CloudController::getSampel(QString *failure)
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(sampelRuns_);
    const Petugas officer = session_.chosen();
    std::shared_ptr<officerrows::SampelList> list;
    try {
        RowTable read = co_await officerShare(*context_.sheets, worksheets::sampel, officer);
        auto all = std::make_shared<const RowTable>(std::move(read));
        // Filtering and reading tens of thousands of households happens off the user-interface
        // thread; the result is applied below in one step.
        auto building = offload(this, [all, officer] {
            return std::make_shared<officerrows::SampelList>(
                officerrows::sampelOf(all, officer));
        });
        list = co_await building;
    } catch (const std::exception &e) {
        if (failure)
            *failure = officerText(e);
        if (!self)
            co_return false;
        devlog::write(QStringLiteral("Init Error get Sampel: ") + errorText(e));
        // The error of the last failed load, even when the officer changed while it was on its way.
        pesanErrorSampel_ = officerText(e);
        retryIfRefused(LoadSampel, e, run);
        emit changed();
        co_return false;
    }
    if (!self || !stillFor(run))
        co_return false;
    loadedNow(LoadSampel);
    if (!newest(run))
        co_return true; // newer households are on screen already
    applied(run);
    showSampel(*list);
    emit changed();
    context_.store->writeRows(keys::sampelTerpilih, *list->rows); // the table's own bytes, shared
    devlog::write(QStringLiteral("sampelTerpilih ada kok"));
    co_return true;
}

QCoro::Task<bool> CloudController::getUpdating()
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(updatingRuns_);
    const Petugas officer = session_.chosen();
    std::shared_ptr<officerrows::UpdatingList> list;
    try {
        RowTable read = co_await officerShare(*context_.sheets, worksheets::updating, officer);
        auto all = std::make_shared<const RowTable>(std::move(read));
        auto building = offload(this, [all, officer] {
            return std::make_shared<officerrows::UpdatingList>(
                officerrows::updatingOf(all, officer));
        });
        list = co_await building;
    } catch (const std::exception &e) {
        if (self) {
            devlog::write(QStringLiteral("Init Error get Updating: ") + errorText(e));
            retryIfRefused(LoadUpdating, e, run);
        }
        co_return false;
    }
    if (!self || !stillFor(run))
        co_return false;
    loadedNow(LoadUpdating);
    if (!newest(run))
        co_return true;
    applied(run);
    showUpdating(*list);
    emit changed();
    context_.store->writeRows(keys::updatingTerpilih, *list->rows);
    co_return true;
}

QCoro::Task<bool> CloudController::getPetugas(QString *failure)
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(petugasRuns_);
    RowTable rows;
    std::vector<Petugas> officers;
    try {
        rows = co_await wholeWorksheet(*context_.sheets, worksheets::petugas);
        officers = Petugas::fromRows(rows);
    } catch (const std::exception &e) {
        if (failure)
            *failure = officerText(e);
        if (self) {
            devlog::write(QStringLiteral("Init Error get Petugas: ") + errorText(e));
            retryIfRefused(LoadPetugas, e, run);
        }
        co_return false;
    }
    if (!self)
        co_return false;
    loadedNow(LoadPetugas);
    if (!newest(run))
        co_return true;
    applied(run);
    const int count = int(officers.size());
    listPetugas_.setOfficers(std::move(officers));
    context_.store->writeRows(keys::dataPetugas, rows);
    emit changed();
    devlog::write(QString::number(count));
    co_return true;
}

QCoro::Task<bool> CloudController::getGk(QString *failure)
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(gkRuns_);
    const std::optional<QString> regency = session_.chosen().kodekabkota;
    Gk found;
    try {
        const RowTable rows = co_await wholeWorksheet(*context_.sheets, worksheets::garisKemiskinan);
        const std::vector<Gk> lines = Gk::fromRows(rows);
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const Gk &gk) { return regency && gk.kode == regency; });
        if (line == lines.end())
            throw LoadError(QStringLiteral("no poverty line for the regency \"%1\"").arg(regency.value_or(QString())),
                            QStringLiteral("Garis kemiskinan kabupaten ini belum ada di spreadsheet. Hubungi admin."));
        found = *line;
    } catch (const std::exception &e) {
        if (failure)
            *failure = officerText(e);
        if (self) {
            devlog::write(QStringLiteral("Init Error get Garis Kemiskinan: ") + errorText(e));
            retryIfRefused(LoadGk, e, run);
        }
        co_return false;
    }
    if (!self || !stillFor(run))
        co_return false;
    loadedNow(LoadGk);
    if (!newest(run))
        co_return true;
    applied(run);
    gkTerpilih_ = found;
    context_.store->write(keys::gk2022, found.toJson());
    emit changed();
    devlog::write(QStringLiteral("Garis Kemiskinan nih bos: ") + found.kabkota.value_or(QString()) + QLatin1Char('-')
        + found.gk2022.value_or(QString()));
    co_return true;
}

QCoro::Task<bool> CloudController::getPertanyaan()
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(pertanyaanRuns_);
    const std::optional<QString> role = session_.chosen().status;
    std::vector<Pertanyaan> forRole;
    std::vector<Pertanyaan> forRuta;
    try {
        const RowTable rows = co_await wholeWorksheet(*context_.sheets, worksheets::pertanyaan);
        for (Pertanyaan &question : Pertanyaan::fromRows(rows)) {
            if (question.petugas && question.petugas == role)
                forRole.push_back(question);
            if (question.petugas == QStringLiteral("RUTA"))
                forRuta.push_back(std::move(question));
        }
    } catch (const std::exception &e) {
        if (self) {
            devlog::write(QStringLiteral("Init Error get Pertanyaan: ") + errorText(e));
            retryIfRefused(LoadPertanyaan, e, run);
        }
        co_return false;
    }
    if (!self || !stillFor(run))
        co_return false;
    loadedNow(LoadPertanyaan);
    if (!newest(run))
        co_return true;
    applied(run);
    context_.store->write(keys::daftarPertanyaan, Pertanyaan::toJsonList(forRole));
    context_.store->write(keys::daftarPertanyaanRuta, Pertanyaan::toJsonList(forRuta));
    emit changed();
    co_return true;
}

QCoro::Task<bool> CloudController::getFenomena()
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Ticket run = ticket(fenomenaRuns_);
    std::vector<Fenomena> phenomena;
    try {
        const RowTable rows = co_await wholeWorksheet(*context_.sheets, worksheets::fenomena);
        phenomena = Fenomena::fromRows(rows);
    } catch (const std::exception &e) {
        if (self) {
            devlog::write(QStringLiteral("Init Error opopopo: ") + errorText(e));
            retryIfRefused(LoadFenomena, e, run);
        }
        co_return false;
    }
    if (!self)
        co_return false;
    loadedNow(LoadFenomena);
    if (!newest(run))
        co_return true;
    applied(run);
    fenomenaTerpilih_ = std::move(phenomena);
    context_.store->write(keys::fenomenaTerpilih, recordsToJsonList(fenomenaTerpilih_));
    emit changed();
    co_return true;
}

} // namespace kawero
