// The cloud controller's loaders, its start-up and the chosen officer, against the emulator with
// a fresh store.
#include "CloudFixture.h"

#include "app/features/dashboard/cloud/StoredLists.h"
#include "data/records/Pertanyaan.h"
#include "data/store/OfflineList.h"
#include "support/Tables.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

using namespace kawero;
using namespace kawero::test;

namespace {

const QString kBatchGet = QStringLiteral("GET /v4/spreadsheets/{spreadsheetId}/values:batchGet");
const QString kWorksheetList = QStringLiteral("GET /v4/spreadsheets/{spreadsheetId}");

// failure receives the officer's text of a failed run, for the loaders that give it.
QCoro::Task<bool> load(CloudController &cloud, const QString &loader, QString *failure = nullptr)
{
    if (loader == "sampel")
        return cloud.getSampel(failure);
    if (loader == "updating")
        return cloud.getUpdating();
    if (loader == "petugas")
        return cloud.getPetugas(failure);
    if (loader == "gk")
        return cloud.getGk(failure);
    if (loader == "pertanyaan")
        return cloud.getPertanyaan();
    return cloud.getFenomena();
}

// What a loader may change: the controller's lists and the store's values.
struct Snapshot {
    QStringList sampel, miskin, updating, petugas;
    QString gk;
    int fenomena = 0;
    std::map<std::string, std::string> stored;

    Snapshot(const CloudFixture &f)
        : sampel(CloudFixture::nos(*f.cloud->listSampel()))
        , miskin(CloudFixture::nos(*f.cloud->listMiskin()))
        , updating(CloudFixture::nos(*f.cloud->listUpdating()))
        , gk(f.cloud->gkTerpilih().gk2022.value_or("-"))
        , fenomena(int(f.cloud->fenomenaTerpilih().size()))
    {
        for (const Petugas &p : f.cloud->listPetugas()->officers())
            petugas << p.nama.value_or("?");
        for (const char *key : {keys::sampelTerpilih, keys::updatingTerpilih, keys::dataPetugas, keys::gk2022,
                                keys::daftarPertanyaan, keys::daftarPertanyaanRuta, keys::fenomenaTerpilih})
            if (const auto bytes = f.store->bytes(key))
                stored[key] = *bytes;
    }
    bool operator==(const Snapshot &) const = default;
};

QStringList questionIds(const LocalStore &store, const char *key)
{
    QStringList ids;
    const std::optional<Json> stored = store.read(key);
    if (!stored)
        return {QStringLiteral("(nothing)")};
    for (const Json &q : *stored)
        ids << QString::fromStdString(q.value("id", std::string("?")));
    return ids;
}

} // namespace

class CloudLoadersTest : public QObject {
    Q_OBJECT
private slots:
    void officerFilter_data();
    void officerFilter();
    void loadersLoadAndStore();
    void failedLoaderChangesNothing_data();
    void failedLoaderChangesNothing();
    void startWithAnEmptyStore();
    void startFromAFullStoreOffline();
    void startWithAnOfficerButNoHouseholds();
    void startLogsOneLineForTheOfficer_data();
    void startLogsOneLineForTheOfficer();
    void restoreOvertakenByTheNetwork();
    void officerChangeFiltersAtOnce();
    void lateResultForTheFormerOfficerIsDropped();
    void lateOfficerResultsAreDropped_data();
    void lateOfficerResultsAreDropped();
    void olderRunEndingLastIsDropped();
    void startAndPullCostNoMoreRequests_data();
    void startAndPullCostNoMoreRequests();
    void rowsThatMoveBetweenTheReads();
    void aMissingFilterColumn_data();
    void aMissingFilterColumn();
    void storedListsReadBeforeTheTab();
};

namespace {

// The service holds its answers to the first `times` reads of the worksheet titled title for a
// moment (real time).
void slowReads(CloudFixture &f, const QString &title, int times)
{
    sheetsemu::FaultRule slow;
    slow.path = QStringLiteral("/values/'%1'").arg(title);
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 300;
    slow.times = times;
    f.net.emulator.addFault(slow);
}

// Holds every thread of the pool until released, so that the work offloaded meanwhile waits.
class PoolHold {
public:
    PoolHold()
    {
        for (int i = 0; i < threads_; ++i)
            QThreadPool::globalInstance()->start([this] { gate_.acquire(); });
    }
    ~PoolHold() { release(); }
    void release()
    {
        gate_.release(threads_ - released_);
        released_ = threads_;
    }

private:
    const int threads_ = QThreadPool::globalInstance()->maxThreadCount();
    int released_ = 0;
    QSemaphore gate_;
};

} // namespace

void CloudLoadersTest::officerFilter_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QString>("regency");
    QTest::addColumn<QStringList>("households");
    QTest::addColumn<QStringList>("poor");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<bool>("reads"); // whether any row can be the officer's, so that the network is asked

    // P1 is also the checker of household 4 and an enumerator in 7602: neither is a PCL's share.
    QTest::newRow("PCL") << "PCL" << "P1" << "7601" << QStringList{"1", "2"} << QStringList{"1", "2"}
                         << QStringList{"U1"} << true;
    QTest::newRow("PCL of the other regency") << "PCL" << "P1" << "7602" << QStringList{"5"} << QStringList{"5"}
                                              << QStringList{"U3"} << true;
    QTest::newRow("PML") << "PML" << "M1" << "7601" << QStringList{"1", "2", "3"} << QStringList{"1", "2"}
                         << QStringList{"U1", "U2"} << true;
    QTest::newRow("PML by checker code") << "PML" << "P1" << "7601" << QStringList{"4"} << QStringList{}
                                         << QStringList{} << true;
    QTest::newRow("SUPERVISOR") << "SUPERVISOR" << "S1" << "7601" << QStringList{"1", "2", "3", "4", "6"}
                                << QStringList{"1", "2"} << QStringList{"U1", "U2"} << true;
    QTest::newRow("another role") << "KORLAP" << "K1" << "7602" << QStringList{"5"} << QStringList{"5"}
                                  << QStringList{"U3"} << true;
    QTest::newRow("no officer") << "" << "" << "" << QStringList{} << QStringList{} << QStringList{} << false;
    QTest::newRow("no regency") << "PCL" << "P1" << "" << QStringList{} << QStringList{} << QStringList{} << false;
}

void CloudLoadersTest::officerFilter()
{
    QFETCH(QString, status);
    QFETCH(QString, kode);
    QFETCH(QString, regency);
    QFETCH(QStringList, households);
    QFETCH(QStringList, poor);
    QFETCH(QStringList, blocks);
    QFETCH(bool, reads);

    CloudFixture f;
    CloudController &cloud = f.make();
    if (!status.isEmpty())
        cloud.pilihPetugas(officer(kode.toUtf8(), status.toUtf8(), regency.toUtf8()));
    f.settle();
    f.net.emulator.resetStats();
    LogCapture log;
    QVERIFY(run(cloud.getSampel()));
    QVERIFY(run(cloud.getUpdating()));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), households);
    QCOMPARE(CloudFixture::nos(*cloud.listMiskin()), poor);
    QCOMPARE(CloudFixture::nos(*cloud.listUpdating()), blocks);
    QCOMPARE(cloud.sampelTerpilih()->rowCount(), int(households.size()));
    QCOMPARE(f.storedNos(keys::sampelTerpilih), households);
    QCOMPARE(f.storedNos(keys::updatingTerpilih), blocks);
    QVERIFY(log.contains("sampelTerpilih ada kok"));
    QCOMPARE(f.net.emulator.stats().totalRequests > 0, reads);
}

void CloudLoadersTest::loadersLoadAndStore()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    f.settle();
    LogCapture log;

    QVERIFY(run(cloud.getPetugas()));
    QCOMPARE(cloud.listPetugas()->count(), 4);
    QCOMPARE(cloud.listPetugas()->get(1).nama(), QString("Budi"));
    QCOMPARE(f.store->readRows(keys::dataPetugas)->rowCount(), 4);
    QCOMPARE(log.lines(), QStringList{"4"}); // the number of officers, and nothing else

    QVERIFY(run(cloud.getGk()));
    QCOMPARE(cloud.gkTerpilih().kode, std::optional<QString>("7601"));
    QCOMPARE(f.store->read(keys::gk2022)->dump(), std::string(R"({"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"})"));
    QVERIFY(log.contains("Garis Kemiskinan nih bos: Lembah Hijau-512000"));

    QVERIFY(run(cloud.getPertanyaan()));
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), (QStringList{"r101", "r102"}));
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaanRuta), QStringList{"r301"});

    QVERIFY(run(cloud.getFenomena()));
    QCOMPARE(cloud.fenomenaTerpilih().size(), std::size_t(2));
    QCOMPARE(Fenomena::fromJsonList(*f.store->read(keys::fenomenaTerpilih)), cloud.fenomenaTerpilih());
}

void CloudLoadersTest::failedLoaderChangesNothing_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("error");
    QTest::addColumn<Json>("malformed");
    QTest::addColumn<QString>("shown"); // what the officer reads of it

    const Json headerOnly = Json::parse(R"([["no", "kabkota"]])");
    const struct {
        const char *loader, *title, *log;
        Json malformed;
        const char *malformedError;
        const char *malformedShown;
    } loaders[] = {
        {"sampel", "sampel", "Init Error get Sampel: ", headerOnly, "the worksheet \"sampel\" has no rows",
         "Lembar \"sampel\" di spreadsheet masih kosong. Hubungi admin."},
        {"updating", "updating", "Init Error get Updating: ", headerOnly, "the worksheet \"updating\" has no rows", ""},
        // One row without a progress figure fails the whole list.
        {"petugas", "petugas",  "Init Error get Petugas: ",
         Json::parse(R"([["kodePetugas","nama","status","kodekabkota","pPemutakhiran","pPencacahan","pPemeriksaan",
                          "pDokClean","pTerima"],["P1","Andi","PCL","7601",1,1,1,1,1]])"),
         "field \"pOlah\" is missing", "Data di spreadsheet tidak bisa dibaca. Hubungi admin."},
        {"gk", "garis kemiskinan", "Init Error get Garis Kemiskinan: ",
         Json::parse(R"([["kode","kabkota","gk2022"],["7602","Kota Tanjung",498500]])"),
         "no poverty line for the regency \"7601\"", "Garis kemiskinan kabupaten ini belum ada di spreadsheet. Hubungi admin."},
        {"pertanyaan", "pertanyaan", "Init Error get Pertanyaan: ", headerOnly, "the worksheet \"pertanyaan\" has no rows", ""},
        {"fenomena", "fenomena", "Init Error opopopo: ", headerOnly, "the worksheet \"fenomena\" has no rows", ""},
    };
    for (const auto &l : loaders) {
        QTest::addRow("%s, no network", l.loader) << l.loader << l.title << "down" << l.log << "Connection refused"
                                                  << Json() << "Tidak ada koneksi internet. Periksa sinyal lalu coba lagi.";
        QTest::addRow("%s, worksheet missing", l.loader)
            << l.loader << l.title << "missing" << l.log << QString("the worksheet \"%1\" was not found").arg(l.title)
            << Json() << QString("Lembar \"%1\" tidak ada di spreadsheet. Hubungi admin.").arg(l.title);
        QTest::addRow("%s, malformed", l.loader) << l.loader << l.title << "malformed" << l.log << l.malformedError
                                                 << l.malformed << l.malformedShown;
    }
}

void CloudLoadersTest::failedLoaderChangesNothing()
{
    QFETCH(QString, loader);
    QFETCH(QString, title);
    QFETCH(QString, failure);
    QFETCH(QString, prefix);
    QFETCH(QString, error);
    QFETCH(Json, malformed);
    QFETCH(QString, shown);

    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    for (const char *each : {"sampel", "updating", "petugas", "gk", "pertanyaan", "fenomena"})
        QVERIFY(run(load(cloud, each)));
    f.settle();
    const Snapshot before(f);
    QCOMPARE(before.sampel, (QStringList{"1", "2"}));

    if (failure == "down")
        f.networkDown();
    else if (failure == "missing")
        f.spreadsheetWithout({title});
    else
        f.net.sheet(title, malformed);
    LogCapture log;
    QString failed;
    QVERIFY(!run(load(cloud, loader, &failed)));
    // The fixed text, then the error's own (the network's refusal comes from the token exchange);
    // the officer reads in Indonesian what happened.
    const QStringList lines = log.lines().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(error), qPrintable(lines[0]));
    QVERIFY(Snapshot(f) == before);
    if (loader == "sampel" || loader == "petugas" || loader == "gk")
        QCOMPARE(failed, shown);
    QCOMPARE(cloud.pesanErrorSampel(), loader == "sampel" ? shown : QString());
}

void CloudLoadersTest::startWithAnEmptyStore()
{
    CloudFixture f;
    LogCapture log;
    CloudController &cloud = f.start();
    f.settle();
    QVERIFY(log.contains("Belum ada data petugas terpilih nothing stored under \"petugasTerpilih\""));
    QVERIFY(log.contains("Belum ada data garis kemiskinannothing stored under \"gk2022\""));
    QVERIFY(log.contains("dapat petugas nothing stored under \"dataPetugas\""));
    // Officers, phenomena and questions come from the network; no officer, so no household.
    QCOMPARE(cloud.listPetugas()->count(), 4);
    QCOMPARE(cloud.fenomenaTerpilih().size(), std::size_t(2));
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), QStringList{});
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaanRuta), QStringList{"r301"});
    QCOMPARE(cloud.listSampel()->count(), 0);
    QCOMPARE(cloud.listUpdating()->count(), 0);
    QVERIFY(!cloud.petugasTerpilihValue().chosen());
    QCOMPARE(cloud.greeting(), QString("Hi, "));
    QCOMPARE(cloud.jumlahOffline(), 0);
    // Without an officer there is no regency whose poverty line could be read.
    QCOMPARE(f.net.reads("garis kemiskinan"), 0);
    QCOMPARE(f.net.reads("petugas"), 1);
    QVERIFY(!cloud.gkTerpilihValue().known());
}

void CloudLoadersTest::startFromAFullStoreOffline()
{
    CloudFixture f;
    // A store written for P1, holding rows of other officers too (as an older version kept them),
    // a poverty line of the regency and the questions of two roles.
    f.store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
    f.store->writeRows(keys::sampelTerpilih, rowTable(sampelRows()));
    f.store->writeRows(keys::updatingTerpilih, RowTable::fromJsonList(Json::parse(R"([
        {"no":"U1","kabkota":"7601","kodePcl":"P1","kodePml":"M1"},
        {"no":"U3","kabkota":"7602","kodePcl":"P1","kodePml":"M2"}])")));
    f.store->write(keys::gk2022, Json::parse(R"({"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"})"));
    f.store->write(keys::daftarPertanyaan, Json::parse(R"([{"id":"r101","petugas":"PCL"},{"id":"r201","petugas":"PML"}])"));
    f.store->write(keys::fenomenaTerpilih, Json::parse(R"([{"no":"1","fenomena":"Panen raya"}])"));
    f.store->writeRows(keys::dataPetugas, RowTable::fromJsonList(Json::parse(R"([
        {"kodePetugas":"P1","nama":"Andi","status":"PCL","kodekabkota":"7601","pPemutakhiran":"1","pPencacahan":"1",
         "pPemeriksaan":"1","pDokClean":"1","pTerima":"1","pOlah":"1"}])")));
    run(offline::queue(*f.store, Json{{"id", "1"}, {"r101", "3"}}));
    run(offline::queue(*f.store, Json{{"id", "2"}, {"r101", "4"}}));
    f.networkDown();

    LogCapture log;
    CloudController &cloud = f.start();
    QCOMPARE(cloud.jumlahOffline(), 2); // what waits, from the start
    QCOMPARE(cloud.greeting(), QString("Hi, Petugas P1/PCL"));
    QCOMPARE(cloud.gkTerpilih().gk2022, std::optional<QString>("512000"));
    QCOMPARE(cloud.listPetugas()->count(), 1);
    QCOMPARE(cloud.fenomenaTerpilih().size(), std::size_t(1));
    QVERIFY(log.contains("petugas disini"));
    f.settle();
    QVERIFY(log.contains("disini petugas terpilih"));
    QVERIFY(!log.startsWith("Belum ada data petugas terpilih"));
    // Only the officer's rows, although the reload failed; only the officer's role's questions.
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(CloudFixture::nos(*cloud.listUpdating()), QStringList{"U1"});
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), QStringList{"r101"});
    QVERIFY(log.startsWith("Init Error get Sampel: "));
    QVERIFY(log.startsWith("Init Error get Updating: "));
    // Nothing else was asked of the network: everything else was in the store.
    QVERIFY(!log.startsWith("Init Error get Petugas"));
    QVERIFY(!log.startsWith("Init Error opopopo"));
    QVERIFY(!log.startsWith("Init Error get Garis Kemiskinan"));
    QVERIFY(!log.startsWith("Init Error get Pertanyaan"));
}

void CloudLoadersTest::startWithAnOfficerButNoHouseholds()
{
    CloudFixture f;
    f.store->write(keys::petugasTerpilih, officer("M1", "PML", "7601").toJson());
    LogCapture log;
    CloudController &cloud = f.start();
    QCOMPARE(cloud.petugasTerpilih().kodePetugas, std::optional<QString>("M1"));
    f.settle();
    QVERIFY(log.contains("Belum ada data petugas terpilih nothing stored under \"sampelTerpilih\""));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2", "3"}));
    // The store lacked the poverty line and the questions: both were loaded for the officer.
    QCOMPARE(cloud.gkTerpilih().kode, std::optional<QString>("7601"));
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), QStringList{"r201"});
}

void CloudLoadersTest::startLogsOneLineForTheOfficer_data()
{
    QTest::addColumn<QString>("damaged"); // the key whose stored value cannot be read
    QTest::addColumn<QString>("line");

    QTest::newRow("everything restored") << "" << "disini petugas terpilih";
    QTest::newRow("damaged households")
        << "sampelTerpilih" << "Belum ada data petugas terpilih stored rows are followed by more bytes";
    QTest::newRow("damaged census blocks")
        << "updatingTerpilih" << "Belum ada data petugas terpilih stored rows are followed by more bytes";
}

void CloudLoadersTest::startLogsOneLineForTheOfficer()
{
    QFETCH(QString, damaged);
    QFETCH(QString, line);

    CloudFixture f;
    f.store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
    f.store->writeRows(keys::sampelTerpilih, rowTable(sampelRows()));
    f.store->writeRows(keys::updatingTerpilih, rowTable(updatingRows()));
    f.store->write(keys::daftarPertanyaan, Json::parse(R"([{"id":"r101","petugas":"PCL"}])"));
    if (!damaged.isEmpty())
        f.store->writeBytes(damaged.toStdString(), *f.store->bytes(damaged.toStdString()) + "x");
    f.networkDown();

    LogCapture log;
    f.start();
    f.settle();
    const QStringList officerLines = log.lines().filter(
        QRegularExpression("^(disini petugas terpilih|Belum ada data petugas terpilih )"));
    QCOMPARE(officerLines, QStringList{line});
}

void CloudLoadersTest::restoreOvertakenByTheNetwork()
{
    CloudFixture f;
    // A large store of P1's households, whose reading takes a while, and a spreadsheet that holds
    // two of them now.
    f.store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
    Json stored = Json::array({sampelRows()[0]});
    for (int no = 1; no <= 100000; ++no)
        stored.push_back({std::to_string(no), "7601", "11001", "Ruta", "P1", "M1", "", "", "", ""});
    f.store->writeRows(keys::sampelTerpilih, rowTable(stored));

    // The restore starts reading only once the network's answer has been served, and has far more
    // to read: as a rule the load, which a second thread of the pool filters meanwhile, ends first.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThreadPool::globalInstance()->maxThreadCount()));
    auto hold = std::make_unique<PoolHold>();
    QObject::connect(&f.net.emulator, &sheetsemu::Emulator::requestServed, &f.net.emulator, [&] {
        if (f.net.reads("sampel") > 0)
            hold->release();
    });
    CloudController &cloud = f.make();
    QList<int> shown; // the households' count each time the list is put on screen
    QObject::connect(cloud.listSampel(), &QAbstractItemModel::modelReset, cloud.listSampel(),
                     [&] { shown << cloud.listSampel()->count(); });
    cloud.onInit();
    f.settle();
    // The restored list never replaces the loaded one: it shows before it, or not at all.
    QVERIFY2(shown == QList<int>{2} || shown == (QList<int>{100000, 2}), qPrintable(QDebug::toString(shown)));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(f.storedNos(keys::sampelTerpilih), (QStringList{"1", "2"}));
}

void CloudLoadersTest::officerChangeFiltersAtOnce()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("M1", "PML", "7601"));
    for (const char *each : {"sampel", "updating", "gk", "pertanyaan"})
        QVERIFY(run(load(cloud, each)));
    f.settle();
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2", "3"}));

    // P2's households are among M1's: they show at once, before any reload, even offline.
    f.networkDown();
    cloud.pilihPetugas(officer("P2", "PCL", "7601"));
    QCOMPARE(f.store->read(keys::petugasTerpilih)->value("kodePetugas", ""), std::string("P2"));
    QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), QStringList{}); // M1's PML questions are gone
    QCOMPARE(cloud.gkTerpilih().kode, std::optional<QString>("7601")); // the same regency keeps its line
    f.settle();
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), QStringList{"3"});
    QCOMPARE(CloudFixture::nos(*cloud.listUpdating()), QStringList{"U2"});

    // An officer of another regency: the former regency's line is dropped and the new one loaded.
    f.context.sheets = f.net.gateway.get();
    cloud.pilihPetugas(officer("P9", "PCL", "7602"));
    QVERIFY(!cloud.gkTerpilihValue().known());
    QVERIFY(!f.store->read(keys::gk2022));
    f.settle();
    QCOMPARE(cloud.gkTerpilih().gk2022, std::optional<QString>("498500"));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), QStringList{});
}

void CloudLoadersTest::lateResultForTheFormerOfficerIsDropped()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    QVERIFY(run(cloud.getSampel()));
    const auto storedBefore = *f.store->bytes(keys::sampelTerpilih);

    sheetsemu::FaultRule slow;
    slow.path = "/values/'sampel'";
    slow.action = sheetsemu::FaultRule::Action::Delay;
    slow.delayMs = 300;
    f.net.emulator.addFault(slow);
    auto late = cloud.getSampel(); // on its way for P1
    cloud.pilihPetugas(officer("S1", "SUPERVISOR", "7601"));
    QVERIFY(!run(std::move(late)));
    f.settle();
    // The supervisor sees what of P1's rows is his until his own reload; P1's reload never lands.
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(*f.store->bytes(keys::sampelTerpilih), storedBefore);
    QVERIFY(run(cloud.getSampel()));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2", "3", "4", "6"}));
}

void CloudLoadersTest::lateOfficerResultsAreDropped_data()
{
    QTest::addColumn<QString>("loader");
    QTest::newRow("poverty line") << "gk";
    QTest::newRow("questions") << "pertanyaan";
}

void CloudLoadersTest::lateOfficerResultsAreDropped()
{
    QFETCH(QString, loader);

    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("P1", "PCL", "7601"));
    f.settle();
    slowReads(f, loader == "gk" ? "garis kemiskinan" : "pertanyaan", 1);
    auto late = load(cloud, loader); // on its way for P1

    // A checker of the other regency is chosen, and his own loads end first.
    cloud.pilihPetugas(officer("M2", "PML", "7602"));
    QVERIFY(run(load(cloud, loader)));
    QVERIFY(!run(std::move(late)));
    f.settle();
    if (loader == "gk") {
        QCOMPARE(cloud.gkTerpilih().kode, std::optional<QString>("7602"));
        QCOMPARE(f.store->read(keys::gk2022)->value("kode", ""), std::string("7602"));
    } else {
        QCOMPARE(questionIds(*f.store, keys::daftarPertanyaan), QStringList{"r201"});
    }
}

void CloudLoadersTest::olderRunEndingLastIsDropped()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    slowReads(f, "petugas", 1);
    auto older = cloud.getPetugas(); // reads the four officers, slowly

    // Meanwhile an officer leaves the worksheet, and a newer run reads it first.
    Json rows = petugasRows();
    rows.erase(rows.begin() + 2);
    f.net.sheet("petugas", rows);
    QVERIFY(run(cloud.getPetugas()));
    QCOMPARE(cloud.listPetugas()->count(), 3);

    // The older run ends last: it loaded, and what it read is older than what is shown.
    QVERIFY(run(std::move(older)));
    QCOMPARE(cloud.listPetugas()->count(), 3);
    QCOMPARE(f.store->readRows(keys::dataPetugas)->rowCount(), 3);
}

void CloudLoadersTest::startAndPullCostNoMoreRequests_data()
{
    QTest::addColumn<bool>("stored");     // the officer's lists, poverty line and officers in the store
    QTest::addColumn<qint64>("startReads"); // requests of values at the start
    QTest::addColumn<qint64>("wholeReads"); // what the start cost reading each worksheet whole

    // The share's columns and rows: two requests where the whole reads of "sampel" and "updating"
    // were two.
    QTest::newRow("headers from the stored rows") << true << qint64(2) << qint64(2);
    // The headers found in the first request (the poverty line and the officers read whole in the
    // second), then the share's columns and rows: four, as the four whole reads were.
    QTest::newRow("nothing stored") << false << qint64(4) << qint64(4);
}

void CloudLoadersTest::startAndPullCostNoMoreRequests()
{
    QFETCH(bool, stored);
    QFETCH(qint64, startReads);
    QFETCH(qint64, wholeReads);

    CloudFixture f;
    f.store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
    // The questions and phenomena are read with another account: kept, they leave the count alone.
    f.store->write(keys::daftarPertanyaan, Json::parse(R"([{"id":"r101","petugas":"PCL"}])"));
    f.store->write(keys::fenomenaTerpilih, Json::parse(R"([{"no":"1","fenomena":"Panen raya"}])"));
    if (stored) {
        f.store->writeRows(keys::sampelTerpilih, rowTable(sampelRows()));
        f.store->writeRows(keys::updatingTerpilih, rowTable(updatingRows()));
        f.store->write(keys::gk2022, Json::parse(R"({"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"})"));
        f.store->writeRows(keys::dataPetugas, rowTable(petugasRows()));
    }
    CloudController &cloud = f.start();
    f.settle();
    auto stats = f.net.emulator.stats();
    QCOMPARE(requestCount(stats, kWorksheetList), qint64(1));
    QCOMPARE(requestCount(stats, kBatchGet), startReads);
    QVERIFY(startReads <= wholeReads);
    QCOMPARE(stats.totalRequests, startReads + 2); // with the token's and the worksheet list's
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(f.storedNos(keys::sampelTerpilih), (QStringList{"1", "2"}));
    QCOMPARE(f.storedNos(keys::updatingTerpilih), QStringList{"U1"});
    QCOMPARE(cloud.gkTerpilih().gk2022, std::optional<QString>("512000"));
    QCOMPARE(cloud.listPetugas()->count(), 4);

    // A pull: the households' columns, then their rows with the officers and the poverty lines
    // whole, where three whole reads were three requests.
    f.net.emulator.resetStats();
    f.net.sheet("garis kemiskinan", Json::parse(R"([["kode", "kabkota", "gk2022"], ["7601", "Lembah Hijau", 530000]])"));
    LogCapture log;
    QVERIFY(run(cloud.refresh()));
    f.settle();
    stats = f.net.emulator.stats();
    QCOMPARE(requestCount(stats, kBatchGet), qint64(2));
    QCOMPARE(stats.totalRequests, qint64(2));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(cloud.gkTerpilih().gk2022, std::optional<QString>("530000"));
    QCOMPARE(cloud.refreshState(), Refresh::Completed);
    QVERIFY(log.contains("sampelTerpilih ada kok"));
    QVERIFY(log.contains("Garis Kemiskinan nih bos: Lembah Hijau-530000"));
}

void CloudLoadersTest::rowsThatMoveBetweenTheReads()
{
    CloudFixture f;
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer("M1", "PML", "7601"));
    QVERIFY(run(cloud.getSampel()));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2", "3"}));

    // Someone sorts the worksheet by name, descending, and deletes Budi's row, right after the
    // phone found where M1's rows were.
    Json sorted = sampelRows();
    sorted.erase(2);
    std::reverse(sorted.begin() + 1, sorted.end());
    int columnReads = 0;
    QObject::connect(&f.net.emulator, &sheetsemu::Emulator::requestServed, &f.net.emulator, [&](const QString &line) {
        if (line.contains(QLatin1String("values:batchGet")) && line.contains(QLatin1String("COLUMNS")) && ++columnReads == 1)
            f.net.sheet("sampel", sorted);
    });
    LogCapture log;
    QVERIFY(run(cloud.getSampel()));
    QCOMPARE(columnReads, 2); // found again after the rows moved
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"3", "1"}));
    QCOMPARE(CloudFixture::nos(*cloud.listMiskin()), QStringList{"1"});
    QCOMPARE(f.storedNos(keys::sampelTerpilih), (QStringList{"3", "1"}));
    QVERIFY(log.contains("sampelTerpilih ada kok"));
}

void CloudLoadersTest::aMissingFilterColumn_data()
{
    QTest::addColumn<QString>("dropped"); // a column the worksheets lack
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("kode");
    QTest::addColumn<QStringList>("households");
    QTest::addColumn<QStringList>("blocks");

    // Read whole, the rows are filtered as ever: without his column no row is an enumerator's.
    QTest::newRow("kodePcl, an enumerator") << "kodePcl" << "PCL" << "P1" << QStringList{} << QStringList{};
    // A checker's share does not need it.
    QTest::newRow("kodePcl, a checker") << "kodePcl" << "PML" << "M1" << QStringList{"1", "2", "3"}
                                        << QStringList{"U1", "U2"};
    QTest::newRow("kabkota, a supervisor") << "kabkota" << "SUPERVISOR" << "S1" << QStringList{} << QStringList{};
}

void CloudLoadersTest::aMissingFilterColumn()
{
    QFETCH(QString, dropped);
    QFETCH(QString, status);
    QFETCH(QString, kode);
    QFETCH(QStringList, households);
    QFETCH(QStringList, blocks);

    CloudFixture f;
    for (auto [title, rows] : {std::pair{"sampel", sampelRows()}, std::pair{"updating", updatingRows()}}) {
        const auto at = std::find(rows[0].begin(), rows[0].end(), Json(dropped.toStdString())) - rows[0].begin();
        for (Json &row : rows)
            row.erase(std::size_t(at));
        f.net.sheet(title, rows);
    }
    CloudController &cloud = f.make();
    cloud.pilihPetugas(officer(kode.toUtf8(), status.toUtf8(), "7601"));
    f.settle();
    LogCapture log;
    QVERIFY(run(cloud.getSampel()));
    QVERIFY(run(cloud.getUpdating()));
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), households);
    QCOMPARE(CloudFixture::nos(*cloud.listUpdating()), blocks);
    QCOMPARE(f.storedNos(keys::sampelTerpilih), households);
    QCOMPARE(f.storedNos(keys::updatingTerpilih), blocks);
    QCOMPARE(f.store->readRows(keys::sampelTerpilih)->column(dropped.toStdString()), -1);
    QVERIFY(f.store->readRows(keys::sampelTerpilih)->column("nks") >= 0);
}

void CloudLoadersTest::storedListsReadBeforeTheTab()
{
    CloudFixture f;
    f.store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
    f.store->writeRows(keys::sampelTerpilih, rowTable(sampelRows()));
    f.store->writeRows(keys::updatingTerpilih, rowTable(updatingRows()));
    f.networkDown();
    f.session.restore();
    // Read as the app starts, for the officer the store holds; the tab is made once that is done.
    StoredLists early(*f.store, f.session.chosen());
    f.context.storedLists = &early;
    QThreadPool::globalInstance()->waitForDone();
    CloudController &cloud = f.start();
    // On screen as the controller is made, before the event loop turns.
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(CloudFixture::nos(*cloud.listUpdating()), QStringList{"U1"});
    f.settle();
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));

    // Read for another officer than the tab's, or before the store changed: read again for his.
    CloudFixture g;
    g.store->writeRows(keys::sampelTerpilih, rowTable(sampelRows()));
    g.store->writeRows(keys::updatingTerpilih, rowTable(updatingRows()));
    g.networkDown();
    StoredLists stale(*g.store, officer("P1", "PCL", "7601"));
    g.context.storedLists = &stale;
    g.store->write(keys::petugasTerpilih, officer("P2", "PCL", "7601").toJson());
    QThreadPool::globalInstance()->waitForDone();
    CloudController &other = g.start();
    g.settle();
    QCOMPARE(CloudFixture::nos(*other.listSampel()), QStringList{"3"});
    QCOMPARE(CloudFixture::nos(*other.listUpdating()), QStringList{"U2"});
    StoredLists changed(*g.store, officer("P2", "PCL", "7601"));
    g.store->writeRows(keys::sampelTerpilih, rowTable(Json::parse(R"([["no", "kabkota", "kodePcl"], ["9", "7601", "P2"]])")));
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(changed.take(*g.store, officer("P2", "PCL", "7601")).result()->sampel->rows->rowCount(), 1);
    // Handed over once: a second take reads afresh.
    QVERIFY(changed.take(*g.store, officer("P2", "PCL", "7601")).result()->sampel.has_value());
}

QTEST_GUILESS_MAIN(CloudLoadersTest)
#include "tst_cloud_loaders.moc"
