// The home tab's officer-selection sheet, the charts that follow the chosen officer, and the
// schedule slider's autoplay, against the emulator with a fresh store.
#include "HomeFixture.h"

#include "app/core/Navigator.h"
#include "support/AppHarness.h"

#include <QSignalSpy>
#include <QTest>

using namespace kawero;
using namespace kawero::test;

namespace {

QStringList labels(const ChoiceList &choices)
{
    QStringList out;
    for (int r = 0; r < choices.count(); ++r)
        out << choices.data(choices.index(r), Qt::DisplayRole).toString();
    return out;
}

QStringList categories(const ProgressCharts &charts, int chart)
{
    QStringList out;
    for (const charts::Bar &bar : charts.chart(chart).bars)
        out << bar.category;
    return out;
}

// The sheet as the header opens it, with the regency chosen at row.
void openAndChooseRegency(OfficerSheet &sheet, int row)
{
    sheet.buka();
    sheet.bukaKabupaten();
    sheet.pilihKabupaten(row);
    sheet.bukaPetugas();
}

} // namespace

class HomeSelectionTest : public QObject {
    Q_OBJECT
private slots:
    void choosingAnOfficerStoresHimAndReloads();
    void saveNeedsAPickInThisOpening();
    void chartsFollowTheSwitchAndTheOfficer();
    void autoplay();
};

void HomeSelectionTest::choosingAnOfficerStoresHimAndReloads()
{
    HomeFixture f;
    HomeController &home = f.home();
    f.settle();
    CloudController &cloud = *f.cloud();
    OfficerSheet &sheet = *home.pilihPetugas();

    sheet.buka();
    // No regency chosen yet: no officer to pick.
    sheet.bukaPetugas();
    QCOMPARE(sheet.petugas()->count(), 0);
    sheet.bukaKabupaten();
    QCOMPARE(labels(*sheet.kabupaten()), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    sheet.kabupaten()->setSearch("TANJ");
    QCOMPARE(labels(*sheet.kabupaten()), QStringList{"Kota Tanjung"});
    sheet.kabupaten()->setSearch("");

    LogCapture log;
    sheet.pilihKabupaten(0);
    QCOMPARE(home.kabkotaTerpilih(), QString("Lembah Hijau"));
    QCOMPARE(sheet.kabupatenDipilih(), QString("Lembah Hijau"));
    QVERIFY(log.contains("cek ambil kabupaten"));
    sheet.bukaPetugas();
    QCOMPARE(labels(*sheet.petugas()), (QStringList{"Andi - PCL", "Budi - PML", "Citra - SUPERVISOR"}));
    QVERIFY(!sheet.bisaSimpan());

    sheet.pilihPetugas(0);
    QVERIFY(sheet.bisaSimpan());
    QCOMPARE(sheet.petugasDipilih(), QString("Andi - PCL"));
    QCOMPARE(cloud.petugasSementara().nama, QString("Andi"));
    QCOMPARE(cloud.petugasTerpilih(), Petugas{}); // picked, not yet chosen

    // The sheet and its dialog are open, with a notice on screen.
    f.dialogs.open({{"sheet", true}});
    f.dialogs.open({{"title", "Update Petugas"}});
    f.notices.show("Berhasil", Notices::Success);
    f.net.served.clear();
    sheet.siap();
    const Petugas andi = cloud.petugasSementara();
    QCOMPARE(cloud.petugasTerpilih(), andi);
    QCOMPARE(f.store->read(keys::petugasTerpilih), std::optional<Json>(andi.toJson()));
    QCOMPARE(f.dialogs.openCount(), 0);
    QVERIFY(!f.notices.showing());
    QVERIFY(!sheet.bisaSimpan());

    f.settle();
    for (const char *title : {"sampel", "pertanyaan", "updating", "petugas"})
        QVERIFY2(f.net.reads(title) >= 1, title);
    QCOMPARE(CloudFixture::nos(*cloud.listSampel()), (QStringList{"1", "2"}));
    QCOMPARE(cloud.greeting(), QString("Hi, Andi/PCL"));
}

void HomeSelectionTest::saveNeedsAPickInThisOpening()
{
    HomeFixture f;
    HomeController &home = f.home();
    f.settle();
    CloudController &cloud = *f.cloud();
    OfficerSheet &sheet = *home.pilihPetugas();

    // Picked, then dismissed without saving.
    openAndChooseRegency(sheet, 0);
    sheet.pilihPetugas(1);
    QCOMPARE(cloud.petugasSementara().nama, QString("Budi"));

    // Opened again: no officer shows as chosen and "Save" waits for a pick; the regency chosen
    // before still limits the officer list, and its field shows it.
    sheet.buka();
    QVERIFY(!sheet.bisaSimpan());
    QCOMPARE(sheet.kabupatenDipilih(), QString("Lembah Hijau"));
    QCOMPARE(sheet.petugasDipilih(), QString());
    sheet.siap();
    QCOMPARE(cloud.petugasTerpilih(), Petugas{});
    QVERIFY(!f.store->read(keys::petugasTerpilih));
    sheet.bukaPetugas();
    QCOMPARE(sheet.petugas()->count(), 3);

    // Another regency drops the pick made for the first.
    sheet.pilihPetugas(0);
    QVERIFY(sheet.bisaSimpan());
    sheet.bukaKabupaten();
    sheet.pilihKabupaten(1);
    QVERIFY(!sheet.bisaSimpan());
    QCOMPARE(sheet.petugasDipilih(), QString());
    sheet.bukaPetugas();
    QCOMPARE(labels(*sheet.petugas()), QStringList{"Dedi - PCL"});
    sheet.pilihPetugas(0);
    sheet.siap();
    QCOMPARE(cloud.petugasTerpilih().nama, QString("Dedi"));
}

void HomeSelectionTest::chartsFollowTheSwitchAndTheOfficer()
{
    HomeFixture f;
    LogCapture log;
    HomeController &home = f.home();
    f.settle();
    CloudController &cloud = *f.cloud();
    ProgressCharts &charts = *home.grafik();
    QVERIFY(charts.provinsi());
    QCOMPARE(charts.count(), 3);
    QCOMPARE(categories(charts, 0), (QStringList{"Lembah Hijau", "Kota Tanjung"}));
    QCOMPARE(charts.chart(1).bars[0].label, QString("50.50"));

    // The switch off without an officer: still the province.
    home.setTampilProvinsi(false);
    QVERIFY(charts.provinsi());

    const auto officerNamed = [&cloud](const char *nama) {
        for (const Petugas &p : cloud.listPetugas()->officers())
            if (p.nama == QString::fromUtf8(nama))
                return p;
        return Petugas{};
    };
    // A checker of Lembah Hijau: the enumerators of his regency.
    cloud.pilihPetugas(officerNamed("Budi"));
    QVERIFY(!charts.provinsi());
    QCOMPARE(charts.chart(0).title, QString("Progres Pemutakhiran Lembah Hijau (%)"));
    QCOMPARE(categories(charts, 2), QStringList{"Andi"});

    log.clear();
    home.setTampilProvinsi(true);
    QVERIFY(charts.provinsi());
    QCOMPARE(log.lines(), QStringList{"2"}); // the number of regencies drawn, and nothing else
    home.setTampilProvinsi(false);
    QVERIFY(!charts.provinsi());

    // A regency without enumerators: an empty set, which the tab shows as no data yet.
    Petugas elsewhere = officerNamed("Budi");
    elsewhere.kabkota = QStringLiteral("Pulau Jauh");
    cloud.pilihPetugas(elsewhere);
    QVERIFY(charts.kosong());
    QCOMPARE(charts.count(), 0);
}

void HomeSelectionTest::autoplay()
{
    AppHarness h;
    QVERIFY(h.navigator.toNamed("/dashboard"));
    SlideAutoplay play(h.clock, &h.dialogs, &h.navigator);
    QSignalSpy turns(&play, &SlideAutoplay::advance);

    play.setCount(3);
    QVERIFY(!play.running()); // not on screen yet
    play.attach();
    QVERIFY(play.running());
    h.clock.advance(SlideAutoplay::kIntervalMs - 1);
    QCOMPARE(turns.size(), 0);
    h.clock.advance(1);
    QCOMPARE(turns.size(), 1);
    h.clock.advance(SlideAutoplay::kIntervalMs);
    QCOMPARE(turns.size(), 2);

    // A finger on it holds it; lifted, a whole interval passes before the next turn.
    h.clock.advance(2000);
    play.setHeld(true);
    h.clock.advance(20000);
    QCOMPARE(turns.size(), 2);
    play.setHeld(false);
    h.clock.advance(SlideAutoplay::kIntervalMs - 1);
    QCOMPARE(turns.size(), 2);
    h.clock.advance(1);
    QCOMPARE(turns.size(), 3);

    // A dialog or sheet over the dashboard, or a screen above it, pauses it.
    const int dialog = h.dialogs.open({{"title", "Update Petugas"}});
    h.clock.advance(20000);
    QCOMPARE(turns.size(), 3);
    h.dialogs.close(dialog);
    h.clock.advance(SlideAutoplay::kIntervalMs);
    QCOMPARE(turns.size(), 4);
    QVERIFY(h.navigator.toNamed("/pertanyaan"));
    h.clock.advance(20000);
    QCOMPARE(turns.size(), 4);
    QVERIFY(h.navigator.back());
    h.clock.advance(SlideAutoplay::kIntervalMs);
    QCOMPARE(turns.size(), 5);

    // Gone from the screen, or nothing to show: no turns.
    play.detach();
    h.clock.advance(20000);
    QCOMPARE(turns.size(), 5);
    play.attach();
    play.setCount(0);
    QVERIFY(!play.running());
    h.clock.advance(20000);
    QCOMPARE(turns.size(), 5);
}

QTEST_GUILESS_MAIN(HomeSelectionTest)
#include "tst_home_selection.moc"
