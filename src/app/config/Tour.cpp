#include "app/config/Tour.h"

#include "app/core/AppContext.h"
#include "app/core/ControllerRegistry.h"
#include "app/core/DevLog.h"
#include "app/core/Dialogs.h"
#include "app/core/Navigator.h"
#include "app/core/Notices.h"
#include "app/core/Route.h"
#include "app/features/dashboard/cloud/CloudController.h"
#include "app/features/dashboard/home/HomeController.h"
#include "app/features/dashboard/index/DashboardController.h"
#include "app/features/dashboard/kode/KodeController.h"
#include "app/features/dashboard/pertanyaan/PertanyaanController.h"
#include "app/session/OfficerSession.h"
#include "data/sheets/SheetsGateway.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"
#include "platform/Clock.h"

#include <QCoro/QCoroTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <functional>

namespace kawero {

std::optional<Tour::Until> Tour::untilNamed(const QString &name)
{
    if (name == QLatin1String("end"))
        return Until::End;
    if (name == QLatin1String("start"))
        return Until::Start;
    if (name == QLatin1String("switch"))
        return Until::Switch;
    return std::nullopt;
}

Tour::Tour(QQmlApplicationEngine &engine, AppContext &context, const QString &outDir, Until until)
    : engine_(engine)
    , context_(context)
    , out_(outDir)
    , until_(until)
{
    // The pictures of an earlier tour go, so that the folder shows this one only.
    QDir().mkpath(outDir);
    for (const QString &old : out_.entryList({QStringLiteral("[0-9][0-9]-*.png")}, QDir::Files))
        out_.remove(old);
    connect(&engine_, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &w : warnings)
            fail(QStringLiteral("QML warning: ") + w.toString());
    });
}

Tour::~Tour() = default;

void Tour::start()
{
    run();
}

QQuickWindow *Tour::window() const
{
    const auto roots = engine_.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

QQuickItem *Tour::item(const char *objectName)
{
    // Items a Loader or a popup made are found through the item tree, not the object tree.
    const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *at) -> QQuickItem * {
        if (at->objectName() == QLatin1String(objectName))
            return at;
        for (QQuickItem *child : at->childItems())
            if (QQuickItem *found = find(child))
                return found;
        return nullptr;
    };
    QQuickWindow *w = window();
    QQuickItem *found = w ? find(w->contentItem()) : nullptr;
    if (!found)
        fail(QStringLiteral("no item ") + QLatin1String(objectName));
    return found;
}

void Tour::fail(const QString &why)
{
    ++failures_;
    devlog::write(QStringLiteral("tour: ") + why);
}

QCoro::Task<> Tour::settle(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

QCoro::Task<> Tour::wheelsStill()
{
    // Where every wheel stands: a wheel that wraps turns its path, one that does not scrolls. Both
    // views lie inside the wheel's content item.
    const auto positions = [this] {
        QList<qreal> at;
        const std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool inWheel) {
            inWheel = inWheel || item->inherits("QQuickTumbler");
            if (inWheel && item->inherits("QQuickPathView"))
                at << item->property("offset").toReal();
            else if (inWheel && item->inherits("QQuickListView"))
                at << item->property("contentY").toReal();
            for (QQuickItem *child : item->childItems())
                walk(child, inWheel);
        };
        if (QQuickWindow *w = window())
            walk(w->contentItem(), false);
        return at;
    };
    QList<qreal> before = positions();
    for (int i = 0; i < 30; ++i) {
        co_await settle(100);
        QList<qreal> now = positions();
        if (now == before)
            co_return;
        before = std::move(now);
    }
}

void Tour::tap(QQuickItem *target)
{
    QQuickWindow *w = window();
    if (!w || !target)
        return;
    const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QMouseEvent press(QEvent::MouseButtonPress, at, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QGuiApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QGuiApplication::sendEvent(w, &release);
}

void Tour::shot(const QString &name, const QString &expectedScreen)
{
    QQuickWindow *w = window();
    auto *stack = w ? w->findChild<QQuickItem *>(QStringLiteral("routeStack")) : nullptr;
    auto *top = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    if (!top || top->objectName() != expectedScreen) {
        fail(QStringLiteral("%1: expected screen %2, found %3")
                 .arg(name, expectedScreen, top ? top->objectName() : QStringLiteral("none")));
        return;
    }
    const QString file = out_.filePath(QStringLiteral("%1-%2.png").arg(next_++, 2, 10, QLatin1Char('0')).arg(name));
    if (!w->grabWindow().save(file))
        fail(QStringLiteral("cannot write ") + file);
}

QCoro::Task<> Tour::loaded()
{
    auto *home = context_.registry->find<HomeController>();
    auto *cloud = context_.registry->find<CloudController>();
    for (int i = 0; i < 150 && (home->pendingWork() > 0 || cloud->pendingWork() > 0); ++i)
        co_await settle(100);
}

QCoro::Task<> Tour::visitHome()
{
    auto &clock = static_cast<ManualClock &>(*context_.clock);
    auto *home = context_.registry->find<HomeController>();
    context_.registry->find<DashboardController>()->changePage(0);
    co_await loaded();
    // The network is back: a pull loads what the first start could not.
    co_await home->refresh();
    co_await loaded();
    context_.notices->closeAll();
    co_await settle(700);
    shot(QStringLiteral("home"), QStringLiteral("dashboardScreen"));

    // The slider turns on its own; then the cards of today, of three and of five days ahead.
    clock.advance(SlideAutoplay::kIntervalMs);
    co_await settle(SlideAutoplay::kSlideMs + 300);
    shot(QStringLiteral("home-jadwal-berikut"), QStringLiteral("dashboardScreen"));
    QQuickItem *slider = home->listJadwal()->count() > 0 ? item("jadwalSlider") : nullptr;
    for (int card : {3, 5, 6}) {
        if (!slider || card >= home->listJadwal()->count())
            break;
        slider->setProperty("currentIndex", card);
        co_await settle(SlideAutoplay::kSlideMs + 300);
        shot(QStringLiteral("home-jadwal-%1").arg(card), QStringLiteral("dashboardScreen"));
    }

    co_await visitCharts(QStringLiteral("home-grafik-provinsi"));

    // The selection sheet, its two lists, and an enumerator chosen in it.
    QQuickItem *screen = item("homeScreen");
    if (!screen)
        co_return;
    QMetaObject::invokeMethod(screen, "openOfficerSheet");
    co_await settle(600);
    shot(QStringLiteral("home-pilih"), QStringLiteral("dashboardScreen"));
    QQuickItem *kabupaten = item("dropdownKabupaten");
    if (!kabupaten)
        co_return;
    QMetaObject::invokeMethod(kabupaten, "open");
    co_await settle();
    shot(QStringLiteral("home-pilih-kabupaten"), QStringLiteral("dashboardScreen"));
    OfficerSheet &sheet = *home->pilihPetugas();
    if (sheet.kabupaten()->count() == 0) {
        context_.dialogs->closeAll();
        co_await settle();
        co_return;
    }
    // The second regency: its enumerators have come different ways, one has not started.
    const int regency = std::min(1, sheet.kabupaten()->count() - 1);
    QMetaObject::invokeMethod(co_await dropdownEntry("dropdownKabupaten", regency), "clicked");
    co_await settle();
    QMetaObject::invokeMethod(item("dropdownPetugas"), "open");
    co_await settle();
    shot(QStringLiteral("home-pilih-petugas"), QStringLiteral("dashboardScreen"));
    int pcl = 0;
    while (pcl < sheet.petugas()->count()
           && !sheet.petugas()->data(sheet.petugas()->index(pcl), Qt::DisplayRole).toString().endsWith(QLatin1String(" - PCL")))
        ++pcl;
    QMetaObject::invokeMethod(co_await dropdownEntry("dropdownPetugas", pcl), "clicked");
    co_await settle();
    shot(QStringLiteral("home-pilih-siap"), QStringLiteral("dashboardScreen"));
    QMetaObject::invokeMethod(item("simpanPetugas"), "clicked");
    co_await settle(2200); // the animation plays to its end
    shot(QStringLiteral("home-update-petugas"), QStringLiteral("dashboardScreen"));
    QMetaObject::invokeMethod(item("dialogButton0"), "clicked");
    co_await settle();
    co_await loaded();

    home->setTampilProvinsi(false);
    co_await settle();
    co_await visitCharts(QStringLiteral("home-grafik-petugas"));
    shot(QStringLiteral("home-terpilih"), QStringLiteral("dashboardScreen"));
    home->setTampilProvinsi(true);
    co_await settle();
}

QCoro::Task<QQuickItem *> Tour::dropdownEntry(const char *dropdown, int row)
{
    QQuickItem *field = item(dropdown);
    auto *list = field ? field->findChild<QObject *>(QStringLiteral("dropdownList")) : nullptr;
    auto *entries = list ? list->findChild<QQuickItem *>(QStringLiteral("dropdownEntries")) : nullptr;
    if (!entries) {
        fail(QStringLiteral("no list of ") + QLatin1String(dropdown));
        co_return nullptr;
    }
    constexpr int kContain = 4; // ListView.Contain
    QMetaObject::invokeMethod(entries, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, kContain));
    co_await settle();
    co_return item(QStringLiteral("%1Entry%2").arg(QLatin1String(dropdown)).arg(row).toLatin1().constData());
}

QCoro::Task<> Tour::visitCharts(const QString &name)
{
    QQuickItem *list = item("homeList");
    if (!list)
        co_return;
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
    co_await settle();
    shot(name + QStringLiteral("-1"), QStringLiteral("dashboardScreen"));
    QQuickItem *charts = item("chartSlider");
    for (int page = 2; charts && charts->isVisible() && page <= 3; ++page) {
        QMetaObject::invokeMethod(charts, "incrementCurrentIndex");
        co_await settle(700);
        shot(name + QStringLiteral("-%1").arg(page), QStringLiteral("dashboardScreen"));
    }
    list->setProperty("contentY", 0);
    co_await settle();
}

QCoro::Task<> Tour::visitSampel()
{
    auto *cloud = context_.registry->find<CloudController>();
    // The tour makes the choice the home header's officer sheet makes: the province's first
    // enumerator, when no officer is chosen yet.
    if (!cloud->petugasTerpilih().kodePetugas) {
        co_await cloud->getPetugas();
        const auto &officers = cloud->listPetugas()->officers();
        const auto pcl = std::find_if(officers.begin(), officers.end(),
                                      [](const Petugas &p) { return p.status == QStringLiteral("PCL"); });
        if (pcl != officers.end()) {
            cloud->pilihPetugas(*pcl);
            co_await cloud->getSampel();
            co_await cloud->getUpdating();
        }
    }
    context_.registry->find<DashboardController>()->changePage(1);
    co_await settle(700);
    shot(QStringLiteral("sampel"), QStringLiteral("dashboardScreen"));

    // The second success animation of the tour, caught while it plays.
    co_await cloud->kirimKuesioner();
    co_await settle(700);
    shot(QStringLiteral("sampel-update-kuesioner"), QStringLiteral("dashboardScreen"));
    context_.dialogs->closeAll();
    co_await settle();

    co_await visitCards();
}

QCoro::Task<> Tour::visitCards()
{
    auto *cloud = context_.registry->find<CloudController>();
    QQuickItem *tabs = item("cloudTabViews");
    QQuickItem *pemutakhiran = item("tabPemutakhiran");
    QQuickItem *miskin = item("tabMiskin");
    if (!tabs || !pemutakhiran || !miskin)
        co_return;
    const auto tab = [&](int index) -> QCoro::Task<> {
        tabs->setProperty("currentIndex", index);
        co_await settle(500);
    };
    const auto closeDialogs = [&]() -> QCoro::Task<> {
        context_.dialogs->closeAll();
        co_await settle();
    };

    // The listing-update dialog of a block done, and of a block not done: "Sudah" chosen there
    // and "Simpan" pressed while a count is empty, which sends nothing.
    const UpdatingModel::Records shown = cloud->listUpdating()->records();
    const std::vector<Updating> &blocks = *shown;
    const auto firstWith = [&](bool done) {
        const auto found = std::find_if(blocks.begin(), blocks.end(), [done](const Updating &b) {
            return (b.sPemutakhiran == PemutakhiranForm::kSudah) == done;
        });
        return found == blocks.end() ? -1 : int(found - blocks.begin());
    };
    PemutakhiranForm &form = *cloud->formPemutakhiran();
    if (const int done = firstWith(true); done >= 0) {
        QMetaObject::invokeMethod(pemutakhiran, "buka", Q_ARG(QVariant, done));
        co_await settle();
        shot(QStringLiteral("sampel-pemutakhiran-sudah"), QStringLiteral("dashboardScreen"));
        co_await closeDialogs();
    }
    if (const int open = firstWith(false); open >= 0) {
        QMetaObject::invokeMethod(pemutakhiran, "buka", Q_ARG(QVariant, open));
        co_await settle();
        shot(QStringLiteral("sampel-pemutakhiran-belum"), QStringLiteral("dashboardScreen"));
        form.pilihStatus(PemutakhiranForm::kSudah);
        const QVariantMap counts = form.teks();
        if (std::any_of(counts.begin(), counts.end(), [](const QVariant &c) { return c.toString().isEmpty(); })) {
            co_await form.simpanIsian();
            co_await settle();
            shot(QStringLiteral("sampel-pemutakhiran-wajib"), QStringLiteral("dashboardScreen"));
        }
        co_await closeDialogs();
    }

    co_await tab(1);
    shot(QStringLiteral("sampel-pendataan"), QStringLiteral("dashboardScreen"));
    co_await tab(2);
    shot(QStringLiteral("sampel-miskin"), QStringLiteral("dashboardScreen"));

    // The early detection of a poor household, and of one whose expenditure per person cannot be
    // worked out, when the list has one.
    SampelModel &poor = *cloud->listMiskin();
    const int sampelIndexRole = poor.roleNames().key("sampelIndex");
    bool computed = false;
    bool failed = false;
    for (int row = 0; row < poor.count() && !(computed && failed); ++row) {
        const QVariant sampelIndex = poor.data(poor.index(row), sampelIndexRole);
        const bool fails = cloud->deteksiMiskin(sampelIndex.toInt()).value(QStringLiteral("gagalHitung")).toBool();
        if ((fails && failed) || (!fails && computed))
            continue;
        QMetaObject::invokeMethod(miskin, "buka", Q_ARG(QVariant, sampelIndex));
        co_await settle();
        shot(fails ? QStringLiteral("sampel-miskin-gagal") : QStringLiteral("sampel-miskin-deteksi"),
             QStringLiteral("dashboardScreen"));
        co_await closeDialogs();
        (fails ? failed : computed) = true;
    }

    // A supervisor of the province sees the exports in place of the lists, and exports the interview
    // workbook of the regency's households; then the enumerator chosen before comes back.
    const Petugas enumerator = cloud->petugasTerpilih();
    const auto &officers = cloud->listPetugas()->officers();
    const auto supervisor = std::find_if(officers.begin(), officers.end(),
                                         [](const Petugas &p) { return p.status == QStringLiteral("SUPERVISOR"); });
    if (supervisor != officers.end()) {
        cloud->pilihPetugas(*supervisor);
        co_await cloud->getSampel();
        co_await tab(0);
        shot(QStringLiteral("sampel-supervisor-pemutakhiran"), QStringLiteral("dashboardScreen"));
        co_await tab(1);
        shot(QStringLiteral("sampel-supervisor-pendataan"), QStringLiteral("dashboardScreen"));
        if (QQuickItem *button = item("exportPencacahan")) {
            QMetaObject::invokeMethod(button, "clicked");
            if (!cloud->ekspor()->sedangEkspor())
                fail(QStringLiteral("the export button started no export"));
            for (int i = 0; i < 100 && cloud->ekspor()->sedangEkspor(); ++i)
                co_await settle(100);
            co_await settle(500);
            shot(QStringLiteral("sampel-supervisor-ekspor"), QStringLiteral("dashboardScreen"));
            context_.notices->closeAll();
        }
        cloud->pilihPetugas(enumerator);
        co_await cloud->getSampel();
        co_await cloud->getUpdating();
    }
    co_await tab(0);
    co_await loaded();
}

QCoro::Task<> Tour::visitPertanyaan()
{
    auto *cloud = context_.registry->find<CloudController>();
    // The questions of the enumerator chosen again after the supervisor's visit, as the sample
    // tab's "Update Kuesioner" reads them.
    co_await cloud->getPertanyaan();
    const std::shared_ptr<const RowTable> rows = cloud->sampelTerpilih();
    if (!rows || rows->empty()) {
        devlog::write(QStringLiteral("tour: no household, so no questionnaire"));
        co_return;
    }
    QVariantMap row;
    for (int c = 0; c < rows->columnCount(); ++c)
        row.insert(toQString(std::string(rows->header(c))), toQString(std::string(rows->cell(0, c))));
    const LocalStore::Bytes storedList = context_.store->bytes(keys::listoffline);
    context_.navigator->push(screenUrl("app/features/dashboard/pertanyaan/PertanyaanView.qml"),
                             {{QStringLiteral("row"), row}});
    co_await settle(700);
    const QString screen = QStringLiteral("pertanyaanView");
    shot(QStringLiteral("pertanyaan"), screen);
    QQuickItem *view = item("pertanyaanView");
    QQuickItem *list = item("listPertanyaan");
    if (!view || !list)
        co_return;
    auto *controller = view->property("controller").value<PertanyaanController *>();

    // The questions page by page, down to "Save".
    for (int page = 2; page <= 8; ++page) {
        const qreal end = list->property("contentHeight").toReal() + list->property("originY").toReal()
            - list->height() + list->property("bottomMargin").toReal();
        const qreal y = list->property("contentY").toReal();
        if (y >= end)
            break;
        list->setProperty("contentY", std::min(end, y + list->height() * 0.8));
        co_await settle();
        shot(QStringLiteral("pertanyaan-%1").arg(page), screen);
    }

    // The first question of a type: its id.
    const PertanyaanModel &model = *controller->listPertanyaan();
    const auto first = [&](const char *type) {
        for (int r = 0; r < model.count(); ++r)
            if (model.data(model.index(r), PertanyaanModel::JenisRole).toString() == QLatin1String(type))
                return model.data(model.index(r), PertanyaanModel::IdRole).toString();
        return QString();
    };
    // Each popup opened by the signal of its input's box, then closed.
    const std::pair<const char *, const char *> popups[] = {
        {"tanggal", "pertanyaan-tanggal"}, {"jam", "pertanyaan-jam"}, {"koordinat", "pertanyaan-koordinat"}};
    // A role without questions of its own (a supervisor's phone offline keeps none for the
    // enumerator chosen) has an empty questionnaire and no popups to show.
    if (model.count() == 0)
        devlog::write(QStringLiteral("tour: the questionnaire has no questions, so no popups"));
    for (const auto &[type, name] : popups) {
        const QString id = first(type);
        if (id.isEmpty()) {
            if (model.count() > 0)
                fail(QStringLiteral("the questionnaire has no question of type ") + QLatin1String(type));
            continue;
        }
        // The date and location boxes say "manual"; the time list has its own "Manual" button.
        const bool jam = QByteArray(type) == "jam";
        const QString opener = (jam ? QStringLiteral("jamManual_") : QLatin1String(type) + QLatin1Char('_')) + id;
        QQuickItem *input = item(opener.toLatin1().constData());
        if (!input)
            continue;
        QMetaObject::invokeMethod(input, jam ? "clicked" : "manual");
        co_await settle(600);
        co_await wheelsStill();
        shot(QString::fromLatin1(name), screen);
        context_.dialogs->closeAll();
        co_await settle();
    }
    // A position sought: the spinning indicator in place of "Lokasi".
    const QString koordinat = first("koordinat");
    if (!koordinat.isEmpty()) {
        controller->locationPermission(koordinat);
        co_await settle();
        shot(QStringLiteral("pertanyaan-lokasi"), screen);
        // A request that found nothing ends by its time limit.
        static_cast<ManualClock &>(*context_.clock).advance(PertanyaanController::kBatasLokasiMs);
        co_await settle();
    }

    // Every answer an enumerator must give, as the household has it (or "1"), then Save.
    for (const char *key : {"sPencacahan", "r203k", "r203kp", "catatanKor", "catatanKp", "miskin"}) {
        const QString value = row.value(QLatin1String(key)).toString();
        controller->onUpdate(QLatin1String(key), value.isEmpty() ? QStringLiteral("1") : value);
    }
    QMetaObject::invokeMethod(view, "simpan");
    for (int i = 0; i < 100 && controller->kiriman() != PertanyaanController::Terkirim
                    && controller->kiriman() != PertanyaanController::Tersimpan;
         ++i)
        co_await settle(100);
    co_await settle(2200); // the animation plays to its end
    shot(QStringLiteral("pertanyaan-input-data"), screen);
    QMetaObject::invokeMethod(item("dialogButton0"), "clicked");
    co_await settle(700);

    if (storedList)
        context_.store->writeBytes(keys::listoffline, *storedList);
    else
        context_.store->remove(keys::listoffline);
    context_.session->setBadge(int(offline::entries(*context_.store).size()));
}

QCoro::Task<> Tour::run()
{
    auto &clock = static_cast<ManualClock &>(*context_.clock);
    // The code page shows first as it does before its list was ever read; the tour puts its own
    // codes in the store later, and the codes stored before it are put back at its end.
    const LocalStore::Bytes storedKode = context_.store->bytes(keys::kode);
    context_.store->remove(keys::kode);
    // The whole tour starts as a first start without a network: the home tab has nothing stored,
    // and every read fails. The parts measured alone start as the app usually does.
    SheetsGateway *online = context_.sheets;
    if (until_ == Until::End) {
        storedJadwal_ = context_.store->bytes(keys::jadwalTerpilih);
        storedGrafik_ = context_.store->bytes(keys::grafik);
        context_.store->remove(keys::jadwalTerpilih);
        context_.store->remove(keys::grafik);
        offline_ = std::make_unique<SheetsGateway>(Settings{}, clock);
        context_.sheets = offline_.get();
    }
    co_await settle();
    shot(QStringLiteral("splash"), QStringLiteral("splashScreen"));

    clock.advance(3000);
    co_await settle(800);
    if (until_ == Until::End) {
        co_await loaded();
        shot(QStringLiteral("dashboard-home-offline"), QStringLiteral("dashboardScreen"));
        context_.sheets = online;
    } else {
        shot(QStringLiteral("dashboard-home"), QStringLiteral("dashboardScreen"));
    }
    if (until_ == Until::Start) {
        co_await loaded();
        finish(storedKode);
        co_return;
    }

    auto *dashboard = context_.registry->find<DashboardController>();
    const char *pages[] = {"dashboard-sampel", "dashboard-kode"};
    for (int i = 1; i <= 2; ++i) {
        dashboard->changePage(i);
        co_await settle(700);
        shot(QString::fromLatin1(pages[i - 1]), QStringLiteral("dashboardScreen"));
    }

    co_await visitHome();
    if (until_ == Until::Switch) {
        finish(storedKode);
        co_return;
    }
    co_await visitSampel();
    co_await visitPertanyaan();

    dashboard->changePage(0);
    co_await settle(700);
    dashboard->backPressed();
    co_await settle();
    shot(QStringLiteral("dashboard-back-hint"), QStringLiteral("dashboardScreen"));
    // The hint lies over the bottom bar: a tap on "Kode" under it goes to the bar all the same.
    tap(item("navItem2"));
    co_await settle(700);
    if (dashboard->currentIndex() != 2 || !context_.notices->showing())
        fail(QStringLiteral("the bottom bar did not answer under the notice"));
    shot(QStringLiteral("dashboard-kode-di-bawah-pesan"), QStringLiteral("dashboardScreen"));

    co_await visitKode();
    finish(storedKode);
}

void Tour::finish(const LocalStore::Bytes &storedKode)
{
    if (storedKode)
        context_.store->writeBytes(keys::kode, *storedKode);
    else
        context_.store->remove(keys::kode);
    // Without a spreadsheet the home tab's lists were not read again: what was stored goes back.
    for (const auto &[key, bytes] : {std::pair{keys::jadwalTerpilih, storedJadwal_}, std::pair{keys::grafik, storedGrafik_}})
        if (bytes && !context_.store->bytes(key))
            context_.store->writeBytes(key, *bytes);
    context_.store->flush();

    devlog::write(QStringLiteral("tour: %1 pictures in %2, %3 problems").arg(next_ - 1).arg(out_.path()).arg(failures_));
    QGuiApplication::exit(failures_ == 0 ? 0 : 2);
}

QCoro::Task<> Tour::visitKode()
{
    static_cast<ManualClock &>(*context_.clock).advance(Notices::kLifetimeMs); // the back hint goes

    // A few codes as the worksheet holds them: codes with and without an example, a code without
    // a KBLI code, an answered and an open question.
    context_.store->writeRows(keys::kode, RowTable::fromJsonList(Json::parse(R"([
        {"no":"1","pekerjaan":"Operator mesin jahit di konveksi","kbli":"14111","kbji":"8153",
         "contoh":"Menjahit kemeja dan celana di pabrik konveksi, dibayar per potong",
         "catatan":"Menjahit di rumah atas pesanan orang tetap masuk kode ini","pertanyaan":"","tanggapan":"",
         "status":"","user":""},
        {"no":"2","pekerjaan":"Petani padi sawah","kbli":"01121","kbji":"6111","contoh":"","catatan":"",
         "pertanyaan":"","tanggapan":"","status":"","user":""},
        {"no":"3","pekerjaan":"Penjual pulsa keliling","kbli":"","kbji":"5244",
         "contoh":"Menjual pulsa dan paket data dari rumah ke rumah","catatan":"","pertanyaan":"",
         "tanggapan":"","status":"","user":""},
        {"no":"5f0c2a6e-9b1d-4c3e-8a7f-2d4b6c8e0a13","pekerjaan":"","kbli":"","kbji":"","contoh":"",
         "catatan":"","pertanyaan":"Responden menjaga kios pulsa milik saudaranya tanpa digaji, kode KBJI apa?",
         "tanggapan":"Pekerja keluarga: pakai KBJI 5223 dan KBLI 47413 seperti usaha saudaranya",
         "status":"tanya","user":"Andi Wijaya"},
        {"no":"a7d3e1f9-4c2b-4e8a-9f6d-1b3c5e7a9d20","pekerjaan":"","kbli":"","kbji":"","contoh":"",
         "catatan":"","pertanyaan":"Penambang pasir sungai dengan alat sederhana, KBLI berapa?","tanggapan":"",
         "status":"tanya","user":"Sitti Rahma"},
        {"no":"6","pekerjaan":"Nelayan pemilik perahu penangkap","kbli":"03111","kbji":"6222",
         "contoh":"Melaut setiap malam menangkap ikan cakalang","catatan":"Bedakan nelayan laut dan nelayan perairan umum",
         "pertanyaan":"","tanggapan":"","status":"","user":""}
    ])")));

    // The page is made anew, so its new controller starts from these rows.
    auto *dashboard = context_.registry->find<DashboardController>();
    dashboard->changePage(2);
    co_await settle(900);
    shot(QStringLiteral("kode"), QStringLiteral("dashboardScreen"));

    QQuickItem *search = item("kodeSearchField");
    QQuickItem *screen = item("kodeScreen");
    if (!search || !screen)
        co_return;
    QMetaObject::invokeMethod(search, "toggle");
    co_await settle(700);
    context_.registry->find<KodeController>()->setSearchText(QStringLiteral("pulsa"));
    co_await settle();
    shot(QStringLiteral("kode-search"), QStringLiteral("dashboardScreen"));
    QMetaObject::invokeMethod(search, "toggle");
    co_await settle(700);

    QMetaObject::invokeMethod(screen, "openDetail", Q_ARG(QVariant, 0));
    co_await settle();
    shot(QStringLiteral("kode-detail"), QStringLiteral("dashboardScreen"));
    context_.dialogs->closeAll();
    QMetaObject::invokeMethod(screen, "openDetail", Q_ARG(QVariant, 3));
    co_await settle();
    shot(QStringLiteral("kode-detail-tanya"), QStringLiteral("dashboardScreen"));
    context_.dialogs->closeAll();

    QMetaObject::invokeMethod(screen, "openQuestionForm");
    co_await settle();
    shot(QStringLiteral("kode-tanya"), QStringLiteral("dashboardScreen"));
    auto *draft = screen->property("teksPertanyaan").value<EditableText *>();
    QQuickItem *input = item("questionInput");
    QQuickItem *kirim = item("dialogButton0");
    if (!draft || !input || !kirim)
        co_return;
    // A long question: the box scrolls to the caret at its end.
    draft->setText(QStringLiteral(
        "Responden bekerja sebagai pengemudi ojek daring pada pagi hari,\n"
        "lalu membantu usaha warung makan milik istrinya pada sore hari.\n"
        "Penghasilan terbesar berasal dari ojek daring,\n"
        "tetapi jam kerja terbanyak di warung makan.\n"
        "Kegiatan utama mana yang dipakai,\n"
        "dan kode KBLI serta KBJI apa yang tepat untuk kegiatan itu?"));
    input->forceActiveFocus();
    input->setProperty("cursorPosition", draft->text().size());
    co_await settle();
    shot(QStringLiteral("kode-tanya-panjang"), QStringLiteral("dashboardScreen"));
    // Sent, the form closes and its text goes; without a spreadsheet the form keeps the text and
    // says that it was not sent.
    draft->setText(QStringLiteral("Tukang servis HP di rumah, kode KBLI apa?"));
    QMetaObject::invokeMethod(kirim, "clicked");
    for (int i = 0; i < 50 && context_.registry->find<KodeController>()->isLoading(); ++i)
        co_await settle(100);
    co_await settle(600);
    shot(draft->text().isEmpty() ? QStringLiteral("kode-tanya-terkirim") : QStringLiteral("kode-tanya-gagal"),
         QStringLiteral("dashboardScreen"));
    context_.dialogs->closeAll();
    draft->clear();
    co_await settle();
}

} // namespace kawero
