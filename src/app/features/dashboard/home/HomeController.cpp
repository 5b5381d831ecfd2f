#include "app/features/dashboard/home/HomeController.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/LoadError.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/session/OfficerSession.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"

#include <QGuiApplication>

namespace kawero {

void HomeBinding::dependencies(AppContext &context)
{
    context.registry->lazyPut<HomeController>([&context] { return std::make_unique<HomeController>(context); });
}

HomeController::HomeController(AppContext &context, QObject *parent)
    : Controller(parent)
    , context_(context)
    , pull_(*context.clock, *context.notices, this, [this] { emit changed(); })
    , jadwalSlider_(*context.clock, context.dialogs, context.navigator)
    , pilihPetugas_(*this, context)
{
    connect(&listJadwal_, &JadwalModel::countChanged, this, [this] { jadwalSlider_.setCount(listJadwal_.count()); });
    // Back at the front after a while away, the countdowns are brought up to date at once.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                recompute();
        });
}

HomeController::~HomeController() = default;

CloudController *HomeController::cloud() const
{
    return context_.registry ? context_.registry->find<CloudController>() : nullptr;
}

void HomeController::onInit()
{
    // The charts of the chosen officer's regency follow the officer and the officer list.
    if (CloudController *shared = cloud())
        connect(shared, &Controller::changed, this, &HomeController::updateCharts);
    restore();
    updateCharts();
}

void HomeController::restore()
{
    LocalStore &store = *context_.store;
    try {
        setJadwal(Jadwal::fromRows(storedRows(store, keys::jadwalTerpilih)));
        emit changed();
    } catch (const std::exception &) {
        startGetJadwal();
    }
    try {
        setKabupaten(Kabupaten::fromRows(storedRows(store, keys::grafik)));
        emit changed();
    } catch (const std::exception &) {
        startGetData();
    }
}

void HomeController::setJadwal(std::vector<Jadwal> schedule)
{
    listJadwal_.setSchedule(std::move(schedule), context_.clock->now());
    scheduleRecompute();
}

void HomeController::setKabupaten(std::vector<Kabupaten> regencies)
{
    listKabupaten_ = std::move(regencies);
    updateCharts();
}

void HomeController::recompute()
{
    listJadwal_.recompute(context_.clock->now());
}

void HomeController::scheduleRecompute()
{
    // Only while there are milestones, and never two waits at once.
    if (recomputing_ || listJadwal_.count() == 0)
        return;
    recomputing_ = true;
    context_.clock->singleShot(kRecomputeMs, this, [this] {
        recomputing_ = false;
        recompute();
        scheduleRecompute();
    });
}

void HomeController::updateCharts()
{
    CloudController *shared = cloud();
    const Petugas &chosen = context_.session->chosen();
    if (!shared || charts::showsProvince(tampilProvinsi_, chosen))
        grafik_.showProvince(listKabupaten_);
    else
        grafik_.showOfficers(charts::enumeratorsOf(shared->listPetugas()->officers(), chosen));
}

void HomeController::setTampilProvinsi(bool provinsi)
{
    tampilProvinsi_ = provinsi;
    updateCharts();
    emit changed();
}

void HomeController::ambilkabupaten(const QString &kabkota)
{
    kabkotaTerpilih_ = kabkota;
    emit changed();
    devlog::write(QStringLiteral("cek ambil kabupaten"));
}

} // namespace kawero
