#pragma once

#include "app/core/Controller.h"
#include "app/core/ListRefresh.h"
#include "app/core/PendingWork.h"
#include "app/features/dashboard/home/JadwalModel.h"
#include "app/features/dashboard/home/Kabupaten.h"
#include "app/features/dashboard/home/OfficerSheet.h"
#include "app/features/dashboard/home/ProgressCharts.h"
#include "app/features/dashboard/home/SlideAutoplay.h"
#include "data/sheets/Worksheets.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace kawero {

struct AppContext;
class CloudController;

// The home tab: the fieldwork schedule (worksheet "jadwal") with a countdown to each milestone,
// the progress of every regency (worksheet "kabupaten") and of the chosen officer's enumerators
// as bar charts, and the officer-selection sheet of its header.
//
// Both lists start from the store ("jadwalTerpilih", "grafik"); a list the store lacks is read
// at start, and both are read again by the pull-to-refresh. The schedule is read with account A;
// regency progress with account B, and only when that fails, again with account A. A failed read
// logs its fixed text and the error and changes nothing; a successful one replaces the list and
// its rows in the store.
//
// The schedule's countdowns follow the clock: they are worked out again every minute while there
// are milestones, and when the app comes back to the front. The charts follow the list of regency
// progress, the switch, and the cloud controller's chosen officer and officer list.
class HomeController : public Controller {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Comes from the Registry")
    Q_PROPERTY(kawero::JadwalModel *listJadwal READ listJadwal CONSTANT)
    Q_PROPERTY(QString kabkotaTerpilih READ kabkotaTerpilih NOTIFY changed)
    Q_PROPERTY(QString pesanError READ pesanError NOTIFY changed)
    Q_PROPERTY(bool tampilProvinsi READ tampilProvinsi WRITE setTampilProvinsi NOTIFY changed)
    Q_PROPERTY(kawero::Refresh::State refreshState READ refreshState NOTIFY changed)
    Q_PROPERTY(bool memuat READ memuat NOTIFY changed)
    Q_PROPERTY(kawero::ProgressCharts *grafik READ grafik CONSTANT)
    Q_PROPERTY(kawero::SlideAutoplay *jadwalSlider READ jadwalSlider CONSTANT)
    Q_PROPERTY(kawero::OfficerSheet *pilihPetugas READ pilihPetugas CONSTANT)
public:
    // How often the schedule's countdowns are worked out again.
    static constexpr int kRecomputeMs = 60000;

    explicit HomeController(AppContext &context, QObject *parent = nullptr);
    ~HomeController() override;

    // Start-up: each list from the store, or read from the spreadsheet when the store has no
    // usable copy (not waited for).
    void onInit() override;

    // --- State ----------------------------------------------------------------------------
    JadwalModel *listJadwal() { return &listJadwal_; }
    const std::vector<Kabupaten> &listKabupaten() const { return listKabupaten_; }
    QString kabkotaTerpilih() const { return kabkotaTerpilih_; } // chosen in the selection sheet
    // The error of the most recent failed attempt to read regency progress, as the officer reads
    // it (Indonesian; the log has the detail); a later success leaves it.
    QString pesanError() const { return pesanError_; }
    bool tampilProvinsi() const { return tampilProvinsi_; }
    Refresh::State refreshState() const { return pull_.state(); }
    // Regency progress is being read (the charts show a spinner while they have nothing yet).
    bool memuat() const { return regencyReads_ > 0; }
    ProgressCharts *grafik() { return &grafik_; }
    SlideAutoplay *jadwalSlider() { return &jadwalSlider_; }
    OfficerSheet *pilihPetugas() { return &pilihPetugas_; }
    // The shared cloud controller (officers, the chosen one); null when the route has none.
    CloudController *cloud() const;
    // Reads and refreshes under way (what the tour and the tests wait for).
    int pendingWork() const { return pending_.count(); }

    // The switch: true shows the province charts, false those of the chosen officer's regency.
    void setTampilProvinsi(bool provinsi);
    // The regency chosen in the selection sheet.
    Q_INVOKABLE void ambilkabupaten(const QString &kabkota);

    // --- Loaders --------------------------------------------------------------------------
    // The schedule, with account A. True when it was read.
    QCoro::Task<bool> getJadwal();
    // Regency progress: with account B, and only if that fails, with account A.
    QCoro::Task<bool> getData();
    // One attempt to read regency progress through the given use of "kabupaten".
    QCoro::Task<bool> getDataTemp(WorksheetUse regencies);
    Q_INVOKABLE void startGetJadwal();
    Q_INVOKABLE void startGetData();

    // Pull-to-refresh: the officer list, then regency progress, then the schedule, each after the
    // one before, whether it failed or not. When all three were read: completed and a green
    // "Berhasil"; otherwise failed, and an orange notice with the error of the first step that
    // failed in this refresh. One refresh at a time (ListRefresh): a pull while one runs only says
    // so. After ListRefresh::kTimeoutMs without an end: idle and a grey "Refresh ulang ki"; the
    // refresh goes on and its own end follows.
    Q_INVOKABLE void refreshData();
    QCoro::Task<bool> refresh();

private:
    void setJadwal(std::vector<Jadwal> schedule);
    void setKabupaten(std::vector<Kabupaten> regencies);
    void restore();
    void recompute();
    void scheduleRecompute();
    void updateCharts();

    AppContext &context_;
    JadwalModel listJadwal_;
    std::vector<Kabupaten> listKabupaten_;
    QString kabkotaTerpilih_;
    QString pesanError_;
    QString pesanErrorJadwal_;
    bool tampilProvinsi_ = true;
    ListRefresh pull_;
    int regencyReads_ = 0; // getData runs under way
    ProgressCharts grafik_;
    SlideAutoplay jadwalSlider_;
    OfficerSheet pilihPetugas_;
    PendingWork pending_;
    bool recomputing_ = false; // a recompute is due on the clock
};

struct HomeBinding {
    static void dependencies(AppContext &context);
};

} // namespace kawero
