#pragma once

#include "app/core/Controller.h"
#include "app/core/ListRefresh.h"
#include "app/core/PendingWork.h"
#include "app/features/dashboard/cloud/GkValue.h"
#include "app/features/dashboard/cloud/PetugasModel.h"
#include "app/features/dashboard/cloud/SampelModel.h"
#include "app/features/dashboard/cloud/UpdatingModel.h"
#include "app/features/dashboard/cloud/cards/PemutakhiranForm.h"
#include "app/features/dashboard/cloud/export/Ekspor.h"
#include "app/session/OfficerSession.h"
#include "data/records/Fenomena.h"
#include "data/records/Gk.h"
#include "data/records/Petugas.h"
#include "data/records/RowTable.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace kawero {

struct AppContext;
namespace officerrows {
struct SampelList;
struct UpdatingList;
} // namespace officerrows

// The one shared controller of the sample tab, and of much of the app: the officer chosen on
// this device and the officer list, that officer's households and census blocks, the poverty line
// of the officer's regency, the questions for the officer's role (kept in the store for the
// questionnaire), the field phenomena, and the offline list of unsent questionnaire results.
// Everything it loads is kept in the local store and restored from it at start.
//
// Loaders (C++ coroutines; each opens its own client, catches its own failure, logs it, changes
// nothing on failure and gives false):
//   getSampel      account A, "sampel": the chosen officer's households  -> listSampel, store "sampelTerpilih"
//   getUpdating    account A, "updating": the officer's census blocks     -> listUpdating, "updatingTerpilih"
//   getPetugas     account A, "petugas": every officer                    -> listPetugas, "dataPetugas"
//   getGk          account A, "garis kemiskinan": the regency's line      -> gkTerpilih, "gk2022"
//   getPertanyaan  account B, "pertanyaan": questions of the officer's role -> "daftarPertanyaan",
//                  and those households answer                          -> "daftarPertanyaanRuta"
//   getFenomena    account B, "fenomena": every phenomenon                -> fenomenaTerpilih, "fenomenaTerpilih"
// From QML each starts with its startGet... wrapper. Households and census blocks are filtered to
// the chosen officer: by enumerator code for "PCL", by checker code for "PML", always within the
// officer's regency; no officer chosen lets nothing through.
//
// The newest data wins: a loader's result is dropped when a newer run of the same loader has
// already been applied, and a result that depends on the officer (households, census blocks,
// poverty line, questions) is dropped when the officer changed while it was on its way.
//
// The chosen officer, the picked one and the badge live in the app's OfficerSession; the names
// below forward to it for the sample tab and the home header. Views bind to the properties below
// and redraw on changed(); the lists are models that read their rows from the shared tables when
// a view asks.
class CloudController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
    Q_PROPERTY(kawero::PetugasModel *listPetugas READ listPetugas CONSTANT)
    Q_PROPERTY(kawero::PetugasValue petugasTerpilih READ petugasTerpilihValue NOTIFY changed)
    Q_PROPERTY(kawero::PetugasValue petugasSementara READ petugasSementaraValue NOTIFY changed)
    Q_PROPERTY(kawero::SampelModel *listSampel READ listSampel CONSTANT)
    Q_PROPERTY(kawero::SampelModel *listMiskin READ listMiskin CONSTANT)
    Q_PROPERTY(kawero::UpdatingModel *listUpdating READ listUpdating CONSTANT)
    Q_PROPERTY(kawero::GkValue gkTerpilih READ gkTerpilihValue NOTIFY changed)
    Q_PROPERTY(int jumlahOffline READ jumlahOffline NOTIFY changed)
    Q_PROPERTY(QString pesanErrorSampel READ pesanErrorSampel NOTIFY changed)
    Q_PROPERTY(kawero::Refresh::State refreshState READ refreshState NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString greetingName READ greetingName NOTIFY changed)
    Q_PROPERTY(QString greetingRole READ greetingRole NOTIFY changed)
    Q_PROPERTY(bool syncing READ syncing NOTIFY changed)
    Q_PROPERTY(kawero::PemutakhiranForm *formPemutakhiran READ formPemutakhiran CONSTANT)
    Q_PROPERTY(kawero::Ekspor *ekspor READ ekspor CONSTANT)
public:

    explicit CloudController(AppContext &context, QObject *parent = nullptr);
    ~CloudController() override;

    // Start-up: restores the officer and every list from the store (households and census
    // blocks filtered to the officer), and the badge from the offline list; starts getSampel and
    // getUpdating, and each loader whose key the store lacks. Waits for nothing.
    void onInit() override;

    // --- State ----------------------------------------------------------------------------
    PetugasModel *listPetugas() { return &listPetugas_; }       // every officer
    SampelModel *listSampel() { return &listSampel_; }          // the officer's households
    SampelModel *listMiskin() { return &listMiskin_; }          // those of them marked poor
    UpdatingModel *listUpdating() { return &listUpdating_; }    // the officer's census blocks
    const Petugas &petugasTerpilih() const { return session_.chosen(); }   // chosen on this device
    const Petugas &petugasSementara() const { return session_.picked(); }  // picked, not confirmed
    // The raw rows behind listSampel and listUpdating, as read (never null).
    std::shared_ptr<const RowTable> sampelTerpilih() const { return sampelTerpilih_; }
    std::shared_ptr<const RowTable> updatingTerpilih() const { return updatingTerpilih_; }
    const Gk &gkTerpilih() const { return gkTerpilih_; } // every field absent: none known
    const std::vector<Fenomena> &fenomenaTerpilih() const { return fenomenaTerpilih_; }
    int jumlahOffline() const { return session_.badge(); } // queued offline entries (the badge)
    // The last failed getSampel's error, as the officer reads it (Indonesian; the log has the detail).
    QString pesanErrorSampel() const { return pesanErrorSampel_; }
    Refresh::State refreshState() const { return pull_.state(); } // the pull-to-refresh indicator
    // "Hi, " and the officer's name and role ("Hi, Andi/PCL"); "Hi, " alone without a name. The
    // headers show it in two parts, so that a long name gives way to the role: greetingName
    // ("Hi, Andi") and greetingRole ("/PCL"; empty without a name).
    QString greeting() const { return greetingName() + greetingRole(); }
    QString greetingName() const;
    QString greetingRole() const;
    bool syncing() const { return syncing_; } // an offline sync is under way
    // The newest run of getSampel started, and the newest whose households are on screen: a run
    // started after a write shows it once sampelDiterapkan() reaches it.
    quint64 sampelDimulai() const { return sampelRuns_.started; }
    quint64 sampelDiterapkan() const { return sampelRuns_.applied; }
    // The supervisor panels' progress workbooks; their outcome shows as a notice.
    Ekspor *ekspor() { return &ekspor_; }
    // Loads, restores, refreshes and syncs under way (what the tour and the tests wait for).
    int pendingWork() const { return pending_.count(); }
    // Loaders refused for the service's quota wait to be tried again in the background (below).
    bool retryWaiting() const { return retry_.scheduled; }

    PetugasValue petugasTerpilihValue() const { return session_.terpilihValue(); }
    PetugasValue petugasSementaraValue() const { return session_.sementaraValue(); }
    GkValue gkTerpilihValue() const { return GkValue(gkTerpilih_); }

    // --- Loaders --------------------------------------------------------------------------
    // getSampel, getPetugas and getGk put the error of a run that failed in failure, when given.
    QCoro::Task<bool> getSampel(QString *failure = nullptr);
    QCoro::Task<bool> getUpdating();
    QCoro::Task<bool> getPetugas(QString *failure = nullptr);
    QCoro::Task<bool> getGk(QString *failure = nullptr);
    QCoro::Task<bool> getPertanyaan();
    QCoro::Task<bool> getFenomena();
    Q_INVOKABLE void startGetSampel();
    Q_INVOKABLE void startGetUpdating();
    Q_INVOKABLE void startGetPetugas();
    Q_INVOKABLE void startGetGk();
    Q_INVOKABLE void startGetPertanyaan();
    Q_INVOKABLE void startGetFenomena();

    // Pull-to-refresh: getSampel, getPetugas and getGk, started together so that their reads share
    // requests, and taken in that order. refreshState becomes Refreshing;
    // at the end Completed with the notice "Berhasil" when one of them loaded, else Failed with
    // the error of the first of them that failed as the notice (the households' error, as
    // pesanErrorSampel holds it, when their load failed). One refresh at a time (ListRefresh): a
    // pull while one runs only says so. After ListRefresh::kTimeoutMs without an end: Idle and
    // "Refresh ulang ki"; the refresh goes on and its own end follows.
    Q_INVOKABLE void refreshData();
    // The job behind refreshData: true when one of the three loaders loaded; false at once when a
    // refresh is under way.
    QCoro::Task<bool> refresh();

    // A loader refused for the service's per-minute quota (a start's, a refresh's or a retry's) is
    // tried again in the background, without a tap and without a notice: the quota counts requests
    // in the clock's whole minutes, so the loaders refused are started again together in a later
    // minute, at a random moment of it (kRetrySpreadMs) so that phones refused together do not come
    // back together, and never before the service's Retry-After. One round at a time: a loader
    // refused while a round waits or runs joins the next one, and one that loaded meanwhile is not
    // read again. An officer change drops the loaders waiting (his own start their own runs), and
    // so does the controller's end.
    static constexpr int kRetrySpreadMs = 60000;
    // The wait before a retry round after a refusal at now: to the next whole minute, then spread
    // (a number from 0 to kRetrySpreadMs - 1), and at least retryAfterSecs.
    static int retryDelayMs(const QDateTime &now, int spreadMs, int retryAfterSecs);

    // Makes officer the chosen one of the session, which stores him. On a change of officer the
    // lists at once hold only what passes the new officer's filter, the questions in the store
    // only those of the new role, and the poverty line of another regency is dropped and getGk
    // started; the caller starts the other loaders it wants (getSampel, getUpdating,
    // getPertanyaan, getPetugas).
    Q_INVOKABLE void pilihPetugas(const kawero::PetugasValue &officer);
    void pilihPetugas(const Petugas &officer);
    // The officer picked in the home header's selection sheet, not yet confirmed.
    Q_INVOKABLE void sementaraPetugas(const kawero::PetugasValue &officer);
    void sementaraPetugas(const Petugas &officer);

    // --- Offline list ---------------------------------------------------------------------
    // How a sync of the offline list ended.
    struct SyncResult {
        bool ran = false; // false: another sync was under way, or nothing was stored
        int sent = 0;     // entries the service confirmed whole (and removed from the list)
        int waiting = 0;  // usable entries still queued
        // Why entries still wait, each counted once: their household is not in "sampel", rows
        // kept moving under the write, or the write failed.
        int notFound = 0;
        int moved = 0;
        int failed = 0;
        QStringList noColumn{}; // question ids whose answers no column of "sampel" takes
    };
    // Sends every queued entry to "sampel" (account B) in one batch write (rows never added: a
    // household comes from the sample), then removes from each entry exactly the answers the
    // service confirmed in its household's row and that did not change meanwhile; the rest waits.
    // The badge follows the list. One sync at a time: a second call while one runs does nothing.
    // It writes in the app's sampelWrites turn: after a questionnaire's send under way.
    QCoro::Task<SyncResult> updateOffline();
    // Sets the badge's count.
    Q_INVOKABLE void updatebadges(int count);
    // The header's button: starts getPertanyaan, syncs the offline list, then reloads the
    // households. When nothing is left waiting, kuesionerTerkirim() asks the dashboard for its
    // success dialog; otherwise an orange notice says how many entries still wait, and why. Does
    // nothing while a sync runs.
    Q_INVOKABLE void updateKuesioner();
    QCoro::Task<SyncResult> kirimKuesioner();

    // --- The cards of the sample tab ------------------------------------------------------
    // The listing-update dialog; the names below forward to it.
    PemutakhiranForm *formPemutakhiran() { return &formPemutakhiran_; }
    QString statusTerpilih() const { return formPemutakhiran_.statusTerpilih(); }
    QVariantMap isianUpdate() const { return formPemutakhiran_.isianUpdate(); }
    Q_INVOKABLE void nilailah(const QString &status) { formPemutakhiran_.nilailah(status); }
    Q_INVOKABLE void onUpdate(const QString &key, const QString &value) { formPemutakhiran_.onUpdate(key, value); }
    QCoro::Task<RowWrite> updatePemutakhiran(QString no, Json values)
    {
        return formPemutakhiran_.updatePemutakhiran(std::move(no), std::move(values));
    }
    // A tap on the household at sampelIndex of listSampel: opens the questionnaire with the
    // household's row (the first of sampelTerpilih with its "no"). Without a "no" or such a row,
    // nothing opens and the developer log says why.
    Q_INVOKABLE void bukaKuesioner(int sampelIndex);
    // The early detection of poverty of the household at sampelIndex of listSampel, as its dialog
    // shows it: pengamatan and pengamatanMiskin (the enumerator's marking, and whether it says
    // poor), pengeluaran and pengeluaranMiskin (the marking by expenditure), gagalHitung (no
    // expenditure per person) and keterangan (the advice). Empty without a "no" or a row.
    Q_INVOKABLE QVariantMap deteksiMiskin(int sampelIndex) const;

signals:
    void kuesionerTerkirim();

private:
    // Orders the runs of one loader: each run takes a ticket when it starts.
    struct Runs {
        quint64 started = 0;
        quint64 applied = 0;
    };
    struct Ticket {
        Runs *runs;
        quint64 run;
        quint64 officer; // the session's officer changes when the run started
    };
    Ticket ticket(Runs &runs) { return {&runs, ++runs.started, session_.changes()}; }
    // Whether a run's result may be applied; an officer change drops results that depend on him.
    bool stillFor(const Ticket &ticket) const { return ticket.officer == session_.changes(); }
    bool newest(const Ticket &ticket) const { return ticket.run > ticket.runs->applied; }
    // Takes the result's place as the newest applied one.
    static void applied(const Ticket &ticket) { ticket.runs->applied = ticket.run; }
    // A result of a run that may still be applied takes the newest one's place: true.
    bool take(const Ticket &ticket)
    {
        if (!stillFor(ticket) || !newest(ticket))
            return false;
        applied(ticket);
        return true;
    }
    // The chosen officer's households (with the poor among them) and census blocks, put on
    // screen; the caller tells of the change.
    void showSampel(const officerrows::SampelList &list);
    void showUpdating(const officerrows::UpdatingList &list);

    // The stored households and census blocks, read off the user-interface thread; logs once
    // whether the officer's lists were all restored.
    QCoro::Task<> restoreRows(Ticket sampel, Ticket updating);
    // The headers of the stored households and census blocks, told to the gateway.
    void rememberStoredHeaders();
    QCoro::Task<> refilter(Ticket sampel, Ticket updating);
    // After the session's officer changed: the lists, the questions and the poverty line follow.
    void followOfficer();
    void restoreLists();
    void keepQuestionsOfRole();
    // The row of sampelTerpilih behind the household at sampelIndex of listSampel, or none (logged).
    std::optional<int> barisSampel(int sampelIndex) const;

    // The loaders the background retry knows, one bit each.
    enum Load : unsigned {
        LoadSampel = 1u << 0,
        LoadUpdating = 1u << 1,
        LoadPetugas = 1u << 2,
        LoadGk = 1u << 3,
        LoadPertanyaan = 1u << 4,
        LoadFenomena = 1u << 5,
    };
    // A loader's run failed with error: when the service refused it for its quota, and the run was
    // for the officer still chosen, it waits for the next retry round (scheduled when none is).
    void retryIfRefused(Load load, const std::exception &error, const Ticket &run);
    // A loader's run loaded (or newer data was there already): it waits for no retry.
    void loadedNow(Load load) { retry_.loads &= ~unsigned(load); }
    // Sets the next round's timer, honouring the longest Retry-After of the refusals since the last.
    void scheduleRetry();
    QCoro::Task<> retryRound(quint64 round);
    void dropRetries();

    AppContext &context_;
    OfficerSession &session_;
    PetugasModel listPetugas_;
    SampelModel listSampel_;
    SampelModel listMiskin_;
    UpdatingModel listUpdating_;
    PemutakhiranForm formPemutakhiran_;
    Ekspor ekspor_;
    std::shared_ptr<const RowTable> sampelTerpilih_ = std::make_shared<const RowTable>();
    std::shared_ptr<const RowTable> updatingTerpilih_ = std::make_shared<const RowTable>();
    Gk gkTerpilih_;
    std::vector<Fenomena> fenomenaTerpilih_;
    QString pesanErrorSampel_;
    ListRefresh pull_;
    bool syncing_ = false;
    struct Retry {
        unsigned loads = 0;     // loaders refused for the quota, waiting for a round
        bool scheduled = false; // a round waits or runs
        quint64 round = 0;      // the round waiting or running; dropRetries moves on
        int afterSecs = 0;      // the longest Retry-After the service named since the last round
    } retry_;

    PendingWork pending_;
    Runs sampelRuns_, updatingRuns_, petugasRuns_, gkRuns_, pertanyaanRuns_, fenomenaRuns_;
};

struct CloudBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
