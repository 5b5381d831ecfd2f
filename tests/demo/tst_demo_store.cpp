// demo_store: the store of a supervisor's phone that the memory benchmark runs the app on. Every
// key must read back the way the app reads it, hold what the service sent, and put every
// household in the chosen supervisor's regency.

#include "data/records/Fenomena.h"
#include "data/records/Gk.h"
#include "data/records/Pertanyaan.h"
#include "data/records/Petugas.h"
#include "data/records/Sampel.h"
#include "data/sheets/ValueRange.h"
#include "data/store/LocalStore.h"
#include "data/store/StoreKeys.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kawero;

class DemoStoreTest : public QObject {
    Q_OBJECT
private slots:
    void cachesEveryKeyAsTheAppReadsIt();
};

namespace {

// The rows of a saved answer body, as the app reads them from the service.
RowTable answeredRows(const QDir &answers, const QString &title)
{
    QFile file(answers.filePath(title + QStringLiteral(".json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray body = file.readAll();
    return rowsFromValueRange(std::string_view(body.constData(), std::size_t(body.size()))).value_or(RowTable());
}

} // namespace

void DemoStoreTest::cachesEveryKeyAsTheAppReadsIt()
{
    constexpr int households = 45;
    QTemporaryDir dir;
    const QDir answers(dir.filePath(QStringLiteral("answers")));
    QProcess tool;
    tool.start(QStringLiteral(DEMO_STORE_TOOL), {QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("store")),
                                                 QStringLiteral("--households"), QString::number(households),
                                                 QStringLiteral("--answers"), answers.path()});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);

    auto store = LocalStore::open(dir.filePath(QStringLiteral("store")));
    const Petugas officer = Petugas::fromJson(store->read(keys::petugasTerpilih).value_or(Json()));
    QCOMPARE(officer.status, QStringLiteral("SUPERVISOR"));
    const std::string regency = officer.kodekabkota.value_or(QString()).toStdString();
    QVERIFY(!regency.empty());

    // Every household and census block, each in the officer's regency, as the service sent them.
    const std::pair<const char *, const char *> regional[] = {{keys::sampelTerpilih, "sampel"},
                                                               {keys::updatingTerpilih, "updating"}};
    for (const auto &[key, title] : regional) {
        const std::optional<RowTable> rows = store->readRows(key);
        QVERIFY2(rows && !rows->empty(), key);
        QCOMPARE(*rows, answeredRows(answers, QString::fromLatin1(title)));
        for (int r = 0; r < rows->rowCount(); ++r)
            QCOMPARE(rows->value(r, "kabkota"), std::optional<std::string_view>(regency));
    }
    const auto sampelRows = std::make_shared<const RowTable>(*store->readRows(keys::sampelTerpilih));
    QCOMPARE(int(Sampel::fromRows(sampelRows).size()), households);

    const std::pair<const char *, const char *> whole[] = {
        {keys::dataPetugas, "petugas"}, {keys::jadwalTerpilih, "jadwal"}, {keys::grafik, "kabupaten"}, {keys::kode, "kode"}};
    for (const auto &[key, title] : whole) {
        const std::optional<RowTable> rows = store->readRows(key);
        QVERIFY2(rows && !rows->empty(), key);
        QCOMPARE(*rows, answeredRows(answers, QString::fromLatin1(title)));
    }
    const std::vector<Petugas> officers = Petugas::fromRows(*store->readRows(keys::dataPetugas));
    QVERIFY(std::find(officers.begin(), officers.end(), officer) != officers.end());

    QCOMPARE(Gk::fromJson(store->read(keys::gk2022).value_or(Json())).kode, officer.kodekabkota);
    for (const Pertanyaan &q : Pertanyaan::fromJsonList(store->read(keys::daftarPertanyaan).value_or(Json())))
        QCOMPARE(q.petugas, officer.status);
    const auto forHouseholds = Pertanyaan::fromJsonList(store->read(keys::daftarPertanyaanRuta).value_or(Json()));
    QVERIFY(!forHouseholds.empty());
    for (const Pertanyaan &q : forHouseholds)
        QCOMPARE(q.petugas, QStringLiteral("RUTA"));
    QCOMPARE(int(Fenomena::fromJsonList(store->read(keys::fenomenaTerpilih).value_or(Json())).size()),
             answeredRows(answers, QStringLiteral("fenomena")).rowCount());
    QVERIFY(!store->bytes(keys::listoffline));
}

QTEST_GUILESS_MAIN(DemoStoreTest)
#include "tst_demo_store.moc"
