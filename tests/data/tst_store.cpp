#include "app/core/DevLog.h"
#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace kawero;

namespace {

Json rows()
{
    return Json::parse(R"([{"no":"1","kabkota":"7601","namaRuta":"Ani"},{"no":"2","kabkota":"7601","namaRuta":"Budi"}])");
}

Json entry(const char *id, const char *answer)
{
    return Json{{"sPencacahan", answer}, {"r203k", "3"}, {"id", id}};
}

} // namespace

class StoreTest : public QObject {
    Q_OBJECT
private slots:
    void everyKeyRoundTrips();
    void neverWrittenReadsNothing();
    void writesAreSeenAtOnceAndRemovalsPersist();
    void queueReplacesOrAppends();
    void queueStartsAFreshListOverAnotherShape();
    void largeValuesAreReadyWhenRead();
    void reopenAfterKill();
    void unreadableDatabaseIsMovedAside_data();
    void unreadableDatabaseIsMovedAside();
};

void StoreTest::everyKeyRoundTrips()
{
    const std::vector<std::pair<const char *, Json>> values = {
        {keys::petugasTerpilih, Json::parse(R"({"kodePetugas":"1","kabkota":"A","nama":"Andi","status":"PCL",
            "kodekabkota":"7601","pPemutakhiran":"100.0","pPencacahan":"0.0","pPemeriksaan":"null",
            "pDokClean":"null","pTerima":"null","pOlah":"null"})")},
        {keys::dataPetugas, rows()},
        {keys::sampelTerpilih, rows()},
        {keys::updatingTerpilih, rows()},
        {keys::gk2022, Json::parse(R"({"kode":"7601","kabkota":"Lembah Hijau","gk2022":"512000"})")},
        {keys::daftarPertanyaan, Json::parse(R"([{"id":"r203k","pertanyaan":"Jumlah?","ketPertanyaan":null,
            "jenisPertanyaan":"angka","rincian":null,"keterangan":null,"petugas":"PCL"}])")},
        {keys::daftarPertanyaanRuta, Json::array()},
        {keys::fenomenaTerpilih, Json::parse(R"([{"no":"1","delete":null}])")},
        {keys::jadwalTerpilih, Json::parse(R"([{"no":"1","tanggal":"45000","keterangan":"Pencacahan"}])")},
        {keys::grafik, Json::parse(R"([{"kabkota":"Lembah Hijau","pPencacahan":"85.5"}])")},
        {keys::kode, Json::parse(R"([{"no":"1","pekerjaan":"Operator Mesin","kbli":"10721"}])")},
        {keys::listoffline, Json::array({entry("1", "Sudah")})},
    };

    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        QVERIFY(store->isPersistent());
        for (const auto &[key, value] : values)
            store->write(key, value);
    } // closing waits for the writer
    auto store = LocalStore::open(dir.path());
    for (const auto &[key, value] : values) {
        const auto read = store->read(key);
        QVERIFY2(read, key);
        QCOMPARE(read->dump(), value.dump()); // same values, same key order
    }
}

void StoreTest::neverWrittenReadsNothing()
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    QVERIFY(!store->read(keys::grafik));
    QVERIFY(offline::entries(*store).empty());
}

void StoreTest::writesAreSeenAtOnceAndRemovalsPersist()
{
    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        store->write(keys::kode, rows());
        QCOMPARE(store->read(keys::kode)->size(), size_t(2)); // from memory, before any commit
        store->write(keys::grafik, Json::array());
        store->remove(keys::grafik);
        QVERIFY(!store->read(keys::grafik));
        QVERIFY(store->flush());
    }
    auto store = LocalStore::open(dir.path());
    QVERIFY(store->read(keys::kode));
    QVERIFY(!store->read(keys::grafik));
}

void StoreTest::queueReplacesOrAppends()
{
    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        auto first = offline::queue(*store, entry("11", "Belum"));
        QCOMPARE(first.count, 1);
        QVERIFY(first.persisted);
        QCOMPARE(offline::queue(*store, entry("12", "Sudah")).count, 2);
        // A later failure for household 11 replaces its entry where it stands.
        QCOMPARE(offline::queue(*store, entry("11", "Sudah")).count, 2);
    }
    auto store = LocalStore::open(dir.path()); // it reached the disk
    const Json list = offline::entries(*store);
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list[0].dump(), entry("11", "Sudah").dump());
    QCOMPARE(list[1]["id"].get<std::string>(), std::string("12"));
}

void StoreTest::queueStartsAFreshListOverAnotherShape()
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    store->write(keys::listoffline, Json::object({{"not", "a list"}}));
    QCOMPARE(offline::queue(*store, entry("5", "Sudah")).count, 1);
    QCOMPARE(store->read(keys::listoffline)->dump(), Json::array({entry("5", "Sudah")}).dump());
}

void StoreTest::largeValuesAreReadyWhenRead()
{
    Json households = Json::array();
    for (int i = 0; i < 4000; ++i)
        households.push_back({{"no", std::to_string(i)}, {"namaRuta", "Rumah tangga " + std::to_string(i)},
                              {"desa", "Sukamaju"}, {"sls", "RT 001 [001] RW 002 [002]"}});
    QVERIFY(households.dump().size() > LocalStore::kBackgroundParseBytes);

    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        store->write(keys::sampelTerpilih, households);
        store->write(keys::updatingTerpilih, households);
        store->write(keys::dataPetugas, households);
    }
    {
        auto store = LocalStore::open(dir.path());
        QCOMPARE(store->read(keys::sampelTerpilih)->dump(), households.dump());
        // A write before the first read wins over the value still being parsed.
        store->write(keys::updatingTerpilih, Json::array());
        QVERIFY(store->read(keys::updatingTerpilih)->empty());
        store->remove(keys::dataPetugas);
        QVERIFY(!store->read(keys::dataPetugas));
    } // closing while nothing waits for the rest is fine too

    // A damaged large value reads as nothing; the others stay.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QDir(dir.path()).filePath("kawero.db").toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE kv SET value = substr(value, 1, length(value) - 10) WHERE key = 'sampelTerpilih'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    devlog::Capture log;
    auto store = LocalStore::open(dir.path());
    QVERIFY(!store->read(keys::sampelTerpilih));
    QVERIFY(store->read(keys::updatingTerpilih));
    QVERIFY(log.contains("local store: value of \"sampelTerpilih\" is unreadable; ignored"));
}

void StoreTest::reopenAfterKill()
{
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/store_writer");
    for (int killAfter : {1, 40, 150}) {
        QTemporaryDir dir;
        QProcess process;
        process.start(writer, {dir.path()});
        QVERIFY(process.waitForStarted());
        int committed = -1;
        QByteArray pending;
        while (committed < killAfter) {
            QVERIFY(process.waitForReadyRead(30000));
            pending += process.readAllStandardOutput();
            while (pending.contains('\n')) {
                const int nl = int(pending.indexOf('\n'));
                committed = pending.left(nl).split(' ').value(1).toInt();
                pending.remove(0, nl + 1);
            }
        }
        process.kill(); // SIGKILL: no chance to finish anything in flight
        QVERIFY(process.waitForFinished());

        auto store = LocalStore::open(dir.path());
        QVERIFY(store->isPersistent());
        for (int i = 0; i <= committed; ++i) {
            const auto value = store->read("k" + std::to_string(i));
            QVERIFY2(value, qPrintable(QStringLiteral("k%1 lost after kill at %2").arg(i).arg(committed)));
            QCOMPARE((*value)["i"].get<int>(), i);
        }
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}).isEmpty());
    }
}

void StoreTest::unreadableDatabaseIsMovedAside_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("damaged page") << "page";
}

void StoreTest::unreadableDatabaseIsMovedAside()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QLatin1String(LocalStore::kFileName));
    QByteArray original;
    if (damage == QLatin1String("garbage")) {
        original = QByteArray(8192, 'Z');
    } else {
        {
            auto store = LocalStore::open(dir.path());
            for (int i = 0; i < 200; ++i)
                store->write("key" + std::to_string(i), Json{{"pad", std::string(2000, 'y')}});
        }
        // Fold the write-ahead log into the file, then overwrite the table's pages.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        original = file.readAll();
        for (qsizetype i = 4096 * 2; i < original.size() - 4096; ++i)
            original[i] = char(i * 37);
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }

    devlog::Capture log;
    auto store = LocalStore::open(dir.path());
    QVERIFY(store->isPersistent());
    QVERIFY(!store->read("key1"));
    QVERIFY(log.startsWith(QStringLiteral("local store: moved the unreadable database aside to ")));

    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("kawero.db.unreadable-*")}, QDir::Files);
    QVERIFY(!aside.isEmpty());
    QFile kept(QDir(dir.path()).filePath(aside.filter(QRegularExpression(QStringLiteral("-\\d+$"))).value(0)));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original); // kept as it was, for inspection

    // The fresh store works and persists.
    store->write(keys::kode, rows());
    store.reset();
    QVERIFY(LocalStore::open(dir.path())->read(keys::kode));
}

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
