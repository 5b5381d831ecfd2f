#include "data/store/LocalStore.h"
#include "data/store/OfflineList.h"
#include "data/store/StoreKeys.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

using namespace kawero;
using kawero::test::run;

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
    void queueMergesOrAppends();
    void removeSentKeepsWhatChanged();
    void durableWritesAreAwaitedWithoutBlocking();
    void queueStartsAFreshListOverAnotherShape();
    void queueKeepsTheEntriesAroundADamagedOne();
    void rowsAreKeptCompactAndReadWhenAsked();
    void storeOfTheEarlierFormatReadsTheSame();
    void reopenAfterKill();
    void unreadableDatabaseIsMovedAside_data();
    void unreadableDatabaseIsMovedAside();
    void databaseThatCannotBeMovedIsKept();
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

    const auto isRows = [](const char *key) {
        return std::find(keys::rowKeys.begin(), keys::rowKeys.end(), std::string_view(key)) != keys::rowKeys.end();
    };
    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        QVERIFY(store->isPersistent());
        for (const auto &[key, value] : values) {
            if (isRows(key))
                store->writeRows(key, RowTable::fromJsonList(value));
            else
                store->write(key, value);
        }
    } // closing waits for the writer
    auto store = LocalStore::open(dir.path());
    for (const auto &[key, value] : values) {
        // Same values, same key order.
        if (isRows(key)) {
            const auto rows = store->readRows(key);
            QVERIFY2(rows, key);
            QCOMPARE(rows->toJsonList().dump(), value.dump());
        } else {
            const auto read = store->read(key);
            QVERIFY2(read, key);
            QCOMPARE(read->dump(), value.dump());
        }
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
        store->writeRows(keys::kode, RowTable::fromJsonList(rows()));
        QCOMPARE(store->readRows(keys::kode)->rowCount(), 2); // from memory, before any commit
        store->write(keys::grafik, Json::array());
        store->remove(keys::grafik);
        QVERIFY(!store->read(keys::grafik));
        QVERIFY(store->flush());
    }
    auto store = LocalStore::open(dir.path());
    QVERIFY(store->readRows(keys::kode));
    QVERIFY(!store->read(keys::grafik));
}

void StoreTest::queueMergesOrAppends()
{
    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        auto first = run(offline::queue(*store, entry("11", "Belum")));
        QCOMPARE(first.count, 1);
        QVERIFY(first.persisted);
        QCOMPARE(run(offline::queue(*store, entry("12", "Sudah"))).count, 2);
        // A later failure for household 11 merges into its entry where it stands: its newer answer
        // wins, the answer it did not touch stays, a new one follows, and "id" stays last.
        QCOMPARE(run(offline::queue(*store, Json{{"sPencacahan", "Sudah"}, {"catatanKor", "1"}, {"id", "11"}})).count, 2);
    }
    auto store = LocalStore::open(dir.path()); // it reached the disk
    const Json list = offline::entries(*store);
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list[0].dump(), Json({{"sPencacahan", "Sudah"}, {"r203k", "3"}, {"catatanKor", "1"}, {"id", "11"}}).dump());
    QCOMPARE(list[1]["id"].get<std::string>(), std::string("12"));
}

void StoreTest::removeSentKeepsWhatChanged()
{
    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        run(offline::queue(*store, Json{{"sPencacahan", "Sudah"}, {"r203k", "3"}, {"miskin", "Miskin"}, {"id", "1"}}));
        run(offline::queue(*store, entry("2", "Belum")));

        // The send wrote sPencacahan and r203k; r203k was queued anew with another value meanwhile,
        // and miskin was not part of the send: both stay.
        run(offline::queue(*store, Json{{"r203k", "4"}, {"id", "1"}}));
        auto result = run(offline::removeSent(*store, "1", Json{{"sPencacahan", "Sudah"}, {"r203k", "3"}}));
        QCOMPARE(result.count, 2);
        QVERIFY(result.persisted);
        QCOMPARE(offline::entries(*store)[0].dump(), Json({{"r203k", "4"}, {"miskin", "Miskin"}, {"id", "1"}}).dump());

        // An entry left with its "id" alone goes; the key goes with the last entry.
        QCOMPARE(run(offline::removeSent(*store, "1", Json{{"r203k", "4"}, {"miskin", "Miskin"}})).count, 1);
        QCOMPARE(run(offline::removeSent(*store, "9", Json{{"r203k", "3"}})).count, 1); // no such entry
        QCOMPARE(run(offline::removeSent(*store, "2", Json{{"sPencacahan", "Belum"}, {"r203k", "3"}})).count, 0);
        QVERIFY(!store->read(keys::listoffline));
    }
    QVERIFY(!LocalStore::open(dir.path())->read(keys::listoffline)); // the removal reached the disk
}

// While another connection holds the database, the writer cannot commit: a durable write returns
// to its caller at once (in memory already), and resumes it, on its thread, once the value is on
// disk. Removing the list's delivered entries, down to the last, is awaited the same way.
void StoreTest::durableWritesAreAwaitedWithoutBlocking()
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    run(offline::queue(*store, entry("1", "Sudah")));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(store->databasePath().toUtf8().constData(), &other), SQLITE_OK);
    const auto onDisk = [&]() -> std::string {
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE key = 'listoffline'", -1, &select, nullptr);
        std::string value = sqlite3_step(select) == SQLITE_ROW
            ? std::string(reinterpret_cast<const char *>(sqlite3_column_text(select, 0)))
            : std::string("(none)");
        sqlite3_finalize(select);
        return value;
    };

    struct Awaited {
        bool done = false;
        offline::QueueResult result;
        QThread *resumedOn = nullptr;
    };
    // Named: the captures of a coroutine lambda live in the lambda, not in its frame.
    const auto awaitInto = [](QCoro::Task<offline::QueueResult> task, Awaited &out) -> QCoro::Task<> {
        out.result = co_await task;
        out.resumedOn = QThread::currentThread();
        out.done = true;
    };
    const Json two = Json::array({entry("1", "Sudah"), entry("2", "Belum")});
    for (const bool removing : {false, true}) {
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Awaited awaited;
        const QCoro::Task<> waiting = removing ? awaitInto(offline::removeDelivered(*store, two), awaited)
                                               : awaitInto(offline::queue(*store, entry("2", "Belum")), awaited);
        QVERIFY(!awaited.done);
        QCOMPARE(offline::entries(*store).size(), removing ? std::size_t(0) : std::size_t(2)); // memory, at once
        QTest::qWait(50); // the writer is held meanwhile; the caller's event loop runs
        QVERIFY(!awaited.done);
        QCOMPARE(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        QTRY_VERIFY(awaited.done);
        QVERIFY(awaited.result.persisted);
        QCOMPARE(awaited.result.count, removing ? 0 : 2);
        QCOMPARE(awaited.resumedOn, QThread::currentThread());
        QCOMPARE(onDisk(), removing ? std::string("(none)") : two.dump());
    }
    sqlite3_close(other);
}

void StoreTest::queueStartsAFreshListOverAnotherShape()
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    store->write(keys::listoffline, Json::object({{"not", "a list"}}));
    QCOMPARE(run(offline::queue(*store, entry("5", "Sudah"))).count, 1);
    QCOMPARE(store->read(keys::listoffline)->dump(), Json::array({entry("5", "Sudah")}).dump());
}

void StoreTest::queueKeepsTheEntriesAroundADamagedOne()
{
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.path());
    store->write(keys::listoffline, Json::array({entry("1", "Sudah"), "damaged", entry("2", "Belum")}));
    const Json usable = offline::entries(*store);
    QCOMPARE(usable.size(), size_t(2));
    QCOMPARE(usable[1]["id"].get<std::string>(), std::string("2"));

    const auto result = run(offline::queue(*store, entry("3", "Sudah")));
    QCOMPARE(result.count, 3);
    // Nothing is lost: the damaged element stays where it was, beside the entries.
    QCOMPARE(store->read(keys::listoffline)->dump(),
             Json::array({entry("1", "Sudah"), "damaged", entry("2", "Belum"), entry("3", "Sudah")}).dump());
}

void StoreTest::rowsAreKeptCompactAndReadWhenAsked()
{
    RowTable::Builder builder;
    for (const char *key : {"no", "namaRuta", "desa", "sls", "catatan"})
        builder.addCell(key);
    for (int i = 0; i < 4000; ++i) {
        builder.startRow();
        builder.addCell(std::to_string(i));
        builder.addCell("Rumah \"tangga\" " + std::to_string(i));
        builder.addCell("Sukamaju\tLama");
        builder.addCell("RT 001 [001] RW 002 [002]");
    }
    const RowTable households = builder.finish();
    // The same rows read again with one changed, sharing the bytes of the rest with households.
    const auto readAgain = [&](bool share) {
        RowTable::Builder again;
        if (share)
            again.shareRowsOf(std::make_shared<const RowTable>(households));
        for (int c = 0; c < households.columnCount(); ++c)
            again.addCell(households.header(c));
        for (int r = 0; r < households.rowCount(); ++r) {
            again.startRow();
            for (int c = 0; c < households.columnCount(); ++c)
                again.addCell(r == 7 && c == 1 ? std::string_view("Pindah") : households.cell(r, c));
        }
        return again.finish();
    };
    const RowTable shared = readAgain(true);
    const RowTable alone = readAgain(false);
    QVERIFY(!shared.compact());

    QTemporaryDir dir;
    {
        auto store = LocalStore::open(dir.path());
        store->writeRows(keys::sampelTerpilih, households);
        // Rows sharing older bytes are kept as their table, and saved in the stored form.
        store->writeRows(keys::updatingTerpilih, shared);
        QVERIFY(store->value(keys::updatingTerpilih).rows);
        QCOMPARE(*store->bytes(keys::updatingTerpilih), alone.serialize());
        QVERIFY(store->flush());
        // A large value is saved the same way: written into its pages, never copied whole by
        // SQLite. Replaced by a smaller one, the smaller one is what stays.
        sqlite3_memory_highwater(1);
        const sqlite3_int64 before = sqlite3_memory_used();
        store->writeBytes("besar", std::string(8 << 20, 'x'));
        QVERIFY(store->flush());
        QCOMPARE_LT(sqlite3_memory_highwater(0) - before, sqlite3_int64(1 << 20));
        store->writeBytes("besar", std::string(8 << 20, 'x'));
        store->writeBytes("besar", std::string(3 << 20, 'y'));
    }
    {
        // Opening reads each value into its own buffer, never through one of SQLite's: SQLite's
        // memory stays far below the 8 MiB value (its page cache is 256 KiB), as while saving.
        sqlite3_memory_highwater(1);
        const sqlite3_int64 before = sqlite3_memory_used();
        auto store = LocalStore::open(dir.path());
        QCOMPARE_LT(sqlite3_memory_highwater(0) - before, sqlite3_int64(1 << 20));
        QCOMPARE(*store->bytes("besar"), std::string(3 << 20, 'y'));
        // The table and the store hold the same bytes: nothing is copied either way.
        const auto rows = store->readRows(keys::sampelTerpilih);
        QVERIFY(*rows == households);
        QCOMPARE(rows->bytes().get(), store->bytes(keys::sampelTerpilih).get());
        QVERIFY(*store->bytes(keys::sampelTerpilih) == *households.bytes());
        QCOMPARE(*store->bytes(keys::updatingTerpilih), *alone.bytes());
        QVERIFY(*store->readRows(keys::updatingTerpilih) == alone);
    }

    // A damaged value reads as nothing, with a line in the log; the others stay.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QDir(dir.path()).filePath("kawero.db").toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE kv SET value = substr(value, 1, length(value) - 10) WHERE key = 'sampelTerpilih'",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    test::LogCapture log;
    auto store = LocalStore::open(dir.path());
    QVERIFY(!store->readRows(keys::sampelTerpilih));
    QVERIFY(store->readRows(keys::updatingTerpilih));
    QVERIFY(log.startsWith("local store: \"sampelTerpilih\" holds no rows"));
}

void StoreTest::storeOfTheEarlierFormatReadsTheSame()
{
    // Written by the version that kept rows as lists of header-keyed maps and had no schema version.
    QFile expectedFile(QFINDTESTDATA("fixtures/store-v0.json"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const Json expected = Json::parse(expectedFile.readAll().toStdString());
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QFINDTESTDATA("fixtures/store-v0.db"), QDir(dir.path()).filePath("kawero.db")));
    QFile::setPermissions(QDir(dir.path()).filePath("kawero.db"), QFile::ReadOwner | QFile::WriteOwner);

    for (int reopen = 0; reopen < 2; ++reopen) {
        auto store = LocalStore::open(dir.path());
        QVERIFY(store->isPersistent());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const std::string &key = it.key();
            const bool isRows =
                std::find(keys::rowKeys.begin(), keys::rowKeys.end(), std::string_view(key)) != keys::rowKeys.end();
            if (isRows) {
                const auto rows = store->readRows(key);
                QVERIFY2(rows, key.c_str());
                QCOMPARE(rows->toJsonList().dump(), it.value().dump());
                // Migrated in place to the stored form of a table (an empty list too).
                QVERIFY2(*store->bytes(key) == *rows->bytes() && store->bytes(key)->front() == '\0', key.c_str());
            } else {
                QCOMPARE(store->read(key)->dump(), it.value().dump());
            }
        }
        QCOMPARE(offline::entries(*store).size(), size_t(2));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QDir(dir.path()).filePath("kawero.db").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    QCOMPARE(sqlite3_step(version), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(version, 0), LocalStore::kSchemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(db);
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

    test::LogCapture log;
    auto store = LocalStore::open(dir.path());
    QVERIFY(store->isPersistent());
    QVERIFY(!store->read("key1"));
    QVERIFY(log.startsWith(QStringLiteral("local store: moved the unreadable database aside to ")));

    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("kawero.db.unreadable-*")}, QDir::Files);
    QVERIFY(!aside.isEmpty());
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QLatin1String(LocalStore::kFallbackFileName))));
    QFile kept(QDir(dir.path()).filePath(aside.filter(QRegularExpression(QStringLiteral("-\\d+$"))).value(0)));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original); // kept as it was, for inspection

    // The fresh store works and persists.
    store->writeRows(keys::kode, RowTable::fromJsonList(rows()));
    store.reset();
    QVERIFY(LocalStore::open(dir.path())->readRows(keys::kode));
}

void StoreTest::databaseThatCannotBeMovedIsKept()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QLatin1String(LocalStore::kFileName));
    const QByteArray original(8192, 'Z');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    const auto cannotRename = [](const QString &, const QString &) { return false; };

    test::LogCapture log;
    auto store = LocalStore::open(dir.path(), cannotRename);
    QVERIFY(store->isPersistent());
    QVERIFY(log.startsWith(QStringLiteral("local store: cannot move %1 aside; it is kept as it is").arg(path)));
    store->write(keys::gk2022, Json{{"kode", "7601"}});
    store.reset();

    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), original); // never deleted, never written
    // The next start goes on with the store made under the other name.
    store = LocalStore::open(dir.path(), cannotRename);
    QCOMPARE(store->databasePath(), QDir(dir.path()).filePath(QLatin1String(LocalStore::kFallbackFileName)));
    QCOMPARE(store->read(keys::gk2022)->dump(), Json({{"kode", "7601"}}).dump());
}

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
