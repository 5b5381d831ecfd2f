#include "app/features/dashboard/cloud/CloudController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/core/Notices.h"
#include "app/features/dashboard/cloud/OfficerRows.h"
#include "app/features/dashboard/cloud/StoredLists.h"
#include "data/Offload.h"
#include "data/records/Pertanyaan.h"
#include "data/sheets/SheetsError.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace kawero {

void CloudBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<CloudController>([&context] { return std::make_unique<CloudController>(context); });
}

CloudController::CloudController(AppContext &context, QObject *parent)
    : Controller(parent)
    , context_(context)
    , session_(*context.session)
    , formPemutakhiran_(context, listUpdating_, [this] { startGetUpdating(); })
    , ekspor_(context.documentsDir)
    , pull_(*context.clock, *context.notices, this, [this] { emit changed(); })
{
    connect(&ekspor_, &Ekspor::selesai, this, [this](Notices::Kind jenis, const QString &pesan) {
        context_.notices->show(pesan, jenis);
    });
    connect(&session_, &OfficerSession::officerChanged, this, &CloudController::followOfficer);
    connect(&session_, &OfficerSession::pickedChanged, this, &Controller::changed);
    connect(&session_, &OfficerSession::badgeChanged, this, &Controller::changed);
}

CloudController::~CloudController() = default;

QString CloudController::greetingName() const
{
    return QStringLiteral("Hi, ") + session_.chosen().nama.value_or(QString());
}

QString CloudController::greetingRole() const
{
    const Petugas &officer = session_.chosen();
    if (!officer.nama)
        return {};
    return QLatin1Char('/') + officer.status.value_or(QString());
}

// ---- Start-up ----------------------------------------------------------------------------

void CloudController::onInit()
{
    // The officer and the badge (what waits in the offline list) from the start.
    session_.restore();

    // The stored rows are restored before the network's answer can arrive: they take the older
    // tickets, so a loaded list is never replaced by the restored one.
    const Ticket sampel = ticket(sampelRuns_);
    const Ticket updating = ticket(updatingRuns_);
    restoreRows(sampel, updating);
    // The share reads look for the officer's columns where the stored rows have them.
    rememberStoredHeaders();
    startGetSampel();
    startGetUpdating();
    restoreLists();
    emit changed();
}

void CloudController::restoreLists()
{
    LocalStore &store = *context_.store;
    const Petugas &officer = session_.chosen();
    const bool officerChosen = officer.kodekabkota.has_value();

    // The poverty line, when it is the chosen officer's regency's; else it is loaded.
    try {
        const Gk gk = Gk::fromJson(storedJson(store, keys::gk2022));
        if (gk.kode != officer.kodekabkota)
            throw LoadError(QStringLiteral("the stored poverty line is not of the chosen officer's regency"));
        gkTerpilih_ = gk;
    } catch (const std::exception &e) {
        devlog::write(QStringLiteral("Belum ada data garis kemiskinan") + errorText(e));
        if (officerChosen)
            startGetGk();
    }

    // The questions the questionnaire reads: only the chosen officer's role's, loaded when none
    // are stored.
    if (store.bytes(keys::daftarPertanyaan))
        keepQuestionsOfRole();
    else
        startGetPertanyaan();

    try {
        fenomenaTerpilih_ = Fenomena::fromJsonList(storedJson(store, keys::fenomenaTerpilih));
    } catch (const std::exception &) {
        startGetFenomena();
    }

    try {
        listPetugas_.setOfficers(Petugas::fromRows(storedRows(store, keys::dataPetugas)));
        devlog::write(QStringLiteral("petugas disini"));
    } catch (const std::exception &e) {
        startGetPetugas();
        devlog::write(QStringLiteral("dapat petugas ") + errorText(e));
    }
}

QCoro::Task<> CloudController::restoreRows(Ticket sampel, Ticket updating)
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Petugas &officer = session_.chosen();
    // What the store lacks for the officer now, in the order of the steps of a restore: his lists,
    // then (after their rows) his questions.
    QStringList failures{session_.restoreError()};
    for (const char *key : {keys::sampelTerpilih, keys::updatingTerpilih})
        if (!context_.store->value(key))
            failures << QStringLiteral("nothing stored under \"%1\"").arg(QLatin1String(key));
    QString questionsError;
    try {
        Pertanyaan::fromJsonList(storedJson(*context_.store, keys::daftarPertanyaan));
    } catch (const std::exception &e) {
        questionsError = errorText(e);
    }
    // Read while the splash showed, the lists are shown before the tab's first frame.
    StoredLists::Reading reading = context_.storedLists ? context_.storedLists->take(*context_.store, officer)
                                                        : StoredLists::read(*context_.store, officer);
    std::shared_ptr<const StoredLists::Lists> restored;
    if (reading.isFinished()) {
        restored = reading.result();
    } else {
        Offloaded<std::shared_ptr<const StoredLists::Lists>> restoring(this, reading);
        restored = co_await restoring;
        if (!self)
            co_return;
    }

    // One line for the whole restore: the first of its steps that failed.
    failures << restored->errors << questionsError;
    failures.removeAll(QString());
    devlog::write(failures.isEmpty() ? QStringLiteral("disini petugas terpilih")
                                     : QStringLiteral("Belum ada data petugas terpilih ") + failures.first());
    bool shown = false;
    if (restored->sampel && take(sampel)) {
        showSampel(*restored->sampel);
        shown = true;
    }
    if (restored->updating && take(updating)) {
        showUpdating(*restored->updating);
        shown = true;
    }
    if (shown) {
        devlog::write(QStringLiteral("the sample tab shows %1 households and %2 census blocks from the store")
                          .arg(listSampel_.count())
                          .arg(listUpdating_.count()));
        emit changed();
    }
}

void CloudController::rememberStoredHeaders()
{
    const std::pair<const WorksheetUse &, const char *> stored[] = {{worksheets::sampel, keys::sampelTerpilih},
                                                                    {worksheets::updating, keys::updatingTerpilih}};
    for (const auto &[use, key] : stored) {
        const LocalStore::Value stored = context_.store->value(key);
        if (stored.rows) {
            context_.sheets->rememberHeader(use.title, *stored.rows);
            continue;
        }
        const std::optional<RowTable> header = stored.bytes ? RowTable::storedHeader(*stored.bytes) : std::nullopt;
        if (header)
            context_.sheets->rememberHeader(use.title, *header);
    }
}

void CloudController::showSampel(const officerrows::SampelList &list)
{
    sampelTerpilih_ = list.rows;
    context_.sheets->rememberRows(worksheets::sampel.title, list.rows);
    listSampel_.setPml(session_.chosen().status == QStringLiteral("PML"));
    listSampel_.setRecords(list.records);
    listMiskin_.setRecords(list.records, list.miskin);
}

void CloudController::showUpdating(const officerrows::UpdatingList &list)
{
    updatingTerpilih_ = list.rows;
    context_.sheets->rememberRows(worksheets::updating.title, list.rows);
    listUpdating_.setRecords(list.records);
}

// ---- The chosen officer ------------------------------------------------------------------

void CloudController::pilihPetugas(const PetugasValue &officer)
{
    pilihPetugas(officer.petugas());
}

void CloudController::pilihPetugas(const Petugas &officer)
{
    session_.choose(officer);
}

void CloudController::followOfficer()
{
    // Results on their way for the former officer are dropped when they arrive: the session's
    // change count has grown.
    const Petugas &officer = session_.chosen();
    dropRetries();
    refilter(ticket(sampelRuns_), ticket(updatingRuns_));
    keepQuestionsOfRole();
    if (gkTerpilih_.kode != officer.kodekabkota) {
        gkTerpilih_ = Gk{};
        context_.store->remove(keys::gk2022);
        if (officer.kodekabkota)
            startGetGk();
    }
    emit changed();
}

QCoro::Task<> CloudController::refilter(Ticket sampel, Ticket updating)
{
    QPointer<CloudController> self(this);
    const auto work = pending_.start();
    const Petugas officer = session_.chosen();
    const auto sampelRows = sampelTerpilih_;
    const auto updatingRows = updatingTerpilih_;
    using Lists = std::pair<officerrows::SampelList, officerrows::UpdatingList>;
    auto filtering = offload(this, [sampelRows, updatingRows, officer] {
        return std::make_shared<Lists>(officerrows::sampelOf(sampelRows, officer),
                                       officerrows::updatingOf(updatingRows, officer));
    });
    const std::shared_ptr<Lists> lists = co_await filtering;
    if (!self)
        co_return;
    if (take(sampel))
        showSampel(lists->first);
    if (take(updating))
        showUpdating(lists->second);
    emit changed();
}

void CloudController::keepQuestionsOfRole()
{
    LocalStore &store = *context_.store;
    const std::optional<Json> stored = store.read(keys::daftarPertanyaan);
    if (!stored || !stored->is_array())
        return;
    Json kept = Json::array();
    for (const Json &question : *stored) {
        const Json *role = question.is_object() ? fields::find(question, "petugas") : nullptr;
        const std::optional<QString> &status = session_.chosen().status;
        if (role && role->is_string() && status && toQString(role->get<std::string>()) == *status)
            kept.push_back(question);
    }
    if (kept.size() != stored->size())
        store.write(keys::daftarPertanyaan, kept);
}

void CloudController::sementaraPetugas(const PetugasValue &officer)
{
    sementaraPetugas(officer.petugas());
}

void CloudController::sementaraPetugas(const Petugas &officer)
{
    session_.pick(officer);
}

// ---- Pull-to-refresh ---------------------------------------------------------------------

void CloudController::refreshData()
{
    refresh();
}

QCoro::Task<bool> CloudController::refresh()
{
    if (!pull_.start())
        co_return false;
    QPointer<CloudController> self(this);
    const auto work = pending_.start();

    // The three loaders start together, so that their reads share requests; each applies its own
    // result, and the job takes them in order. A step fails with its error, or ends without one
    // when its result was dropped for an officer chosen meanwhile.
    QString sampelError, petugasError, gkError;
    QCoro::Task<bool> loadingSampel = getSampel(&sampelError);
    QCoro::Task<bool> loadingPetugas = getPetugas(&petugasError);
    QCoro::Task<bool> loadingGk = getGk(&gkError);
    const bool sampel = co_await std::move(loadingSampel);
    if (!self)
        co_return false;
    const bool petugas = co_await std::move(loadingPetugas);
    if (!self)
        co_return false;
    const bool gk = co_await std::move(loadingGk);
    if (!self)
        co_return false;

    const bool loaded = sampel || petugas || gk;
    pull_.finish(loaded);
    if (loaded) {
        context_.notices->show(QStringLiteral("Berhasil"), Notices::SuccessAccent);
    } else {
        // The officers' read has no officer to be dropped for: when nothing loaded, some step
        // failed and tells why.
        const QString &failure = !sampelError.isEmpty() ? sampelError : !petugasError.isEmpty() ? petugasError : gkError;
        context_.notices->show(failure, Notices::Error);
    }
    co_return loaded;
}

// ---- Loads refused for the quota, tried again in the background ----------------------------

int CloudController::retryDelayMs(const QDateTime &now, int spreadMs, int retryAfterSecs)
{
    const QTime time = now.time();
    const int toNextMinute = 60000 - (time.second() * 1000 + time.msec());
    return std::max(toNextMinute + spreadMs, retryAfterSecs * 1000);
}

void CloudController::retryIfRefused(Load load, const std::exception &error, const Ticket &run)
{
    const auto *sheets = dynamic_cast<const SheetsError *>(&error);
    if (!sheets || !sheets->refusedForQuota() || !stillFor(run))
        return;
    retry_.loads |= load;
    retry_.afterSecs = std::max(retry_.afterSecs, sheets->retryAfterSecs());
    if (!retry_.scheduled)
        scheduleRetry();
}

void CloudController::scheduleRetry()
{
    retry_.scheduled = true;
    const quint64 round = ++retry_.round;
    const int spread = int(QRandomGenerator::global()->bounded(kRetrySpreadMs));
    const int delay = retryDelayMs(context_.clock->now(), spread, std::exchange(retry_.afterSecs, 0));
    devlog::write(QStringLiteral("refused for the service's quota: tried again in %1 s").arg(delay / 1000));
    context_.clock->singleShot(delay, this, [this, round] { retryRound(round); });
}

QCoro::Task<> CloudController::retryRound(quint64 round)
{
    if (round != retry_.round)
        co_return;
    // A refresh under way reads for itself; what it leaves refused waits for a later minute.
    if (pull_.running()) {
        scheduleRetry();
        co_return;
    }
    QPointer<CloudController> self(this);
    const unsigned loads = std::exchange(retry_.loads, 0u);
    // Started together, so that their reads share requests as a start's do.
    std::vector<QCoro::Task<bool>> runs;
    if (loads & LoadSampel)
        runs.push_back(getSampel());
    if (loads & LoadUpdating)
        runs.push_back(getUpdating());
    if (loads & LoadPetugas)
        runs.push_back(getPetugas());
    if (loads & LoadGk)
        runs.push_back(getGk());
    if (loads & LoadPertanyaan)
        runs.push_back(getPertanyaan());
    if (loads & LoadFenomena)
        runs.push_back(getFenomena());
    for (QCoro::Task<bool> &run : runs) {
        co_await std::move(run);
        if (!self)
            co_return;
    }
    if (round != retry_.round)
        co_return; // the officer changed meanwhile
    retry_.scheduled = false;
    if (retry_.loads != 0)
        scheduleRetry();
}

void CloudController::dropRetries()
{
    retry_ = Retry{.round = retry_.round + 1};
}

} // namespace kawero
