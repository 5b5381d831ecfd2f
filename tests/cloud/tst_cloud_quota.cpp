// Phones sharing the service accounts' quota: in a rush beyond it, every refresh ends before its
// watchdog would give it up, with its data or saying that the service is busy; what was refused
// is read again in the background in a later minute, without a tap, and only once.
#include "CloudFixture.h"

#include "app/core/ListRefresh.h"
#include "support/NoticeText.h"

#include <QTest>

#include <map>

using namespace kawero;
using namespace kawero::test;

namespace {

// One more phone of the province: its own store, services and gateway, the same accounts; the
// app's clock its own, or the one the service and the gateway follow.
struct Phone {
    QTemporaryDir dir;
    std::unique_ptr<LocalStore> store = LocalStore::open(dir.path());
    ManualClock ownClock{QDateTime(QDate(2026, 12, 17), QTime(8, 0))};
    Clock &clock;
    ControllerRegistry registry;
    Notices notices{clock};
    Dialogs dialogs{nullptr};
    SheetsGateway gateway;
    OfficerSession session{*store};
    AppContext context{store.get(), &clock, &registry, nullptr, &notices,
                       &dialogs, &gateway, &session, nullptr, dir.filePath("documents")};
    std::unique_ptr<CloudController> cloud = std::make_unique<CloudController>(context);

    Phone(const GatewayFixture &net, ManualClock &netClock, Clock *appClock = nullptr,
          TransportOptions options = GatewayFixture::quickOptions())
        : clock(appClock ? *appClock : ownClock)
        , gateway(net.settings(), netClock, options)
    {
    }

    void settle()
    {
        while (cloud && cloud->pendingWork() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// Requests refused for the quota fail at once: the clock moves only by hand.
TransportOptions refusedAtOnce()
{
    TransportOptions options = GatewayFixture::quickOptions();
    options.quotaBudgetMs = 0;
    return options;
}

// The phones of the rest of the province spend account's reads of the current minute.
void spendReads(GatewayFixture &net, Account account)
{
    SheetsGateway others(net.settings(), net.clock, refusedAtOnce());
    for (int i = 0; i < 100; ++i) {
        try {
            run(others.readShare(account, ShareQuery{QStringLiteral("fenomena"), {}}));
        } catch (const SheetsError &e) {
            if (e.refusedForQuota())
                return;
            throw;
        }
    }
    QFAIL("the quota never refused a read");
}

// Every list of the phone came from the service (its store held only the officer).
QStringList missingLists(const Phone &phone)
{
    QStringList missing;
    for (const char *key : {keys::sampelTerpilih, keys::updatingTerpilih, keys::dataPetugas, keys::gk2022,
                            keys::daftarPertanyaan, keys::fenomenaTerpilih})
        if (!phone.store->bytes(key))
            missing << QString::fromLatin1(key);
    return missing;
}

// A phone of the enumerator P1, opened at 08:00:10 against a quota of readsPerUser a minute;
// the clock the service, the gateway and the app share moves only by hand.
struct QuotaRush {
    CloudFixture f;
    std::unique_ptr<Phone> phone;
    QString emailA, emailB;

    explicit QuotaRush(int readsPerUser)
    {
        f.net.clock.setSkipWaits(false);
        f.net.clock.setNow(QDateTime(QDate(2026, 12, 17), QTime(8, 0, 10)));
        sheetsemu::Quota quota;
        quota.readsPerUser = readsPerUser;
        f.net.emulator.setQuota(quota);
        phone = std::make_unique<Phone>(f.net, f.net.clock, &f.net.clock, refusedAtOnce());
        phone->store->write(keys::petugasTerpilih, officer("P1", "PCL", "7601").toJson());
        emailA = f.net.a.clientEmail;
        emailB = f.net.b.clientEmail;
    }

    qint64 reads(const QString &email) const
    {
        const sheetsemu::Stats stats = f.net.emulator.stats();
        const auto it = stats.reads.find(email);
        return it == stats.reads.end() ? 0 : it->second;
    }

    // Moves the clock on to due and lets what it started end.
    void until(const QDateTime &due)
    {
        f.net.clock.advance(f.net.clock.now().msecsTo(due));
        phone->settle();
    }
};

} // namespace

class CloudQuotaTest : public QObject {
    Q_OBJECT
private slots:
    void aRushEndsWithinTheWatchdog();
    void retryWaitsForTheNextQuotaWindow_data();
    void retryWaitsForTheNextQuotaWindow();
    void refusedLoadsComeLaterWithoutATap();
    void onlyWhatWasRefusedIsReadAgain();
    void retryStopsWhenTheOfficerChangesOrTheAppGoes_data();
    void retryStopsWhenTheOfficerChangesOrTheAppGoes();
};

void CloudQuotaTest::aRushEndsWithinTheWatchdog()
{
    CloudFixture f;
    sheetsemu::Quota quota;
    // Per account and minute: the five phones' worksheet lists and a few of their reads. The rush
    // starts as a minute does, and ends before the next.
    quota.readsPerUser = 10;
    f.net.emulator.setQuota(quota);
    const QDateTime now = f.net.clock.now();
    f.net.clock.setNow(QDateTime(now.date(), QTime(now.time().hour(), now.time().minute())).addSecs(60));
    std::vector<std::unique_ptr<Phone>> phones;
    for (int i = 0; i < 5; ++i) {
        phones.push_back(std::make_unique<Phone>(f.net, f.net.clock));
        phones.back()->cloud->pilihPetugas(officer("M1", "PML", "7601"));
    }
    f.net.emulator.resetStats();
    const QDateTime start = f.net.clock.now();

    std::vector<QCoro::Task<bool>> refreshes;
    for (auto &phone : phones)
        refreshes.push_back(phone->cloud->refresh());
    int loaded = 0;
    for (std::size_t i = 0; i < phones.size(); ++i) {
        Phone &phone = *phones[i];
        if (run(std::move(refreshes[i]))) {
            ++loaded;
            QCOMPARE(phone.cloud->refreshState(), Refresh::Completed);
            QCOMPARE(message(phone.notices), QString("Berhasil"));
        } else {
            // Refused for the quota, the phone says that the service is busy.
            QCOMPARE(phone.cloud->refreshState(), Refresh::Failed);
            QCOMPARE(message(phone.notices), QString("Server sedang sibuk. Tunggu beberapa menit lalu coba lagi."));
        }
    }
    // The account's reads of the minute went to the first comers: the phones they did not reach
    // say that the service is busy.
    QVERIFY2(loaded < int(phones.size()), qPrintable(QString::number(loaded)));
    QVERIFY(f.net.emulator.stats().quotaRefusals > 0);
    const qint64 took = start.msecsTo(f.net.clock.now());
    QVERIFY2(took < ListRefresh::kTimeoutMs, qPrintable(QString::number(took)));
    for (auto &phone : phones)
        phone->settle();
}

void CloudQuotaTest::retryWaitsForTheNextQuotaWindow_data()
{
    QTest::addColumn<QTime>("refused");
    QTest::addColumn<int>("spreadMs");
    QTest::addColumn<int>("retryAfterSecs");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("mid-minute, first moment") << QTime(8, 0, 10, 500) << 0 << 0 << 49500;
    QTest::newRow("mid-minute, spread") << QTime(8, 0, 10, 500) << 59999 << 0 << 109499;
    QTest::newRow("as a minute begins") << QTime(8, 1) << 0 << 0 << 60000;
    QTest::newRow("its last millisecond") << QTime(8, 1, 59, 999) << 250 << 0 << 251;
    QTest::newRow("the service asks for longer") << QTime(8, 0, 10) << 30000 << 120 << 120000;
    QTest::newRow("the service asks for less") << QTime(8, 0, 10) << 30000 << 5 << 80000;
}

void CloudQuotaTest::retryWaitsForTheNextQuotaWindow()
{
    QFETCH(QTime, refused);
    QFETCH(int, spreadMs);
    QFETCH(int, retryAfterSecs);
    QFETCH(int, waitMs);
    QCOMPARE(CloudController::retryDelayMs(QDateTime(QDate(2026, 12, 17), refused), spreadMs, retryAfterSecs), waitMs);
}

void CloudQuotaTest::refusedLoadsComeLaterWithoutATap()
{
    QuotaRush rush(8);
    spendReads(rush.f.net, Account::A);
    spendReads(rush.f.net, Account::B);
    Phone &phone = *rush.phone;
    rush.f.net.emulator.resetStats();
    QStringList shown;
    QObject::connect(&phone.notices, &Notices::currentChanged, &phone.notices, [&] {
        if (!message(phone.notices).isEmpty())
            shown << message(phone.notices);
    });

    // The start and a pull are refused: the pull says that the service is busy.
    phone.cloud->onInit();
    phone.settle();
    QVERIFY(!run(phone.cloud->refresh()));
    const QStringList busy{"Server sedang sibuk. Tunggu beberapa menit lalu coba lagi."};
    QCOMPARE(shown, busy);
    QCOMPARE(phone.cloud->listSampel()->count(), 0);
    QVERIFY(phone.cloud->retryWaiting());
    QCOMPARE(missingLists(phone).size(), 6);
    const qint64 refusedRequests = rush.f.net.emulator.stats().totalRequests;
    QVERIFY(rush.f.net.emulator.stats().quotaRefusals > 0);

    // Nothing more while the minute that refused them lasts.
    rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 0, 59, 999)));
    QCOMPARE(rush.f.net.emulator.stats().totalRequests, refusedRequests);

    // In the next minute every list comes, without a tap and without a notice.
    rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 2)));
    QCOMPARE(missingLists(phone), QStringList());
    QCOMPARE(CloudFixture::nos(*phone.cloud->listSampel()), QStringList({"1", "2"}));
    QCOMPARE(CloudFixture::nos(*phone.cloud->listUpdating()), QStringList({"U1"}));
    QCOMPARE(phone.cloud->listPetugas()->count(), 4);
    QCOMPARE(phone.cloud->gkTerpilih().kode.value_or("-"), QString("7601"));
    QVERIFY(!phone.cloud->retryWaiting());
    QCOMPARE(phone.cloud->refreshState(), Refresh::Failed);

    // Read once: nothing is read again afterwards.
    const qint64 served = rush.f.net.emulator.stats().totalRequests;
    rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 10)));
    QCOMPARE(rush.f.net.emulator.stats().totalRequests, served);
    QCOMPARE(shown, busy);
}

void CloudQuotaTest::onlyWhatWasRefusedIsReadAgain()
{
    // Account A has reads left this minute, B none: the households, blocks, officers and poverty
    // line come at the start, the questions and phenomena (B) later, and A is not read again.
    QuotaRush rush(8);
    spendReads(rush.f.net, Account::B);
    Phone &phone = *rush.phone;
    phone.cloud->onInit();
    phone.settle();
    QCOMPARE(missingLists(phone), QStringList({keys::daftarPertanyaan, keys::fenomenaTerpilih}));
    QVERIFY(phone.cloud->retryWaiting());
    const qint64 readsA = rush.reads(rush.emailA);
    const qint64 readsB = rush.reads(rush.emailB);

    rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 2)));
    QCOMPARE(missingLists(phone), QStringList());
    QVERIFY(!phone.cloud->retryWaiting());
    QCOMPARE(rush.reads(rush.emailA), readsA);
    QVERIFY(rush.reads(rush.emailB) > readsB);
}

void CloudQuotaTest::retryStopsWhenTheOfficerChangesOrTheAppGoes_data()
{
    QTest::addColumn<bool>("appGoes");
    QTest::newRow("another officer chosen") << false;
    QTest::newRow("the app ends") << true;
}

void CloudQuotaTest::retryStopsWhenTheOfficerChangesOrTheAppGoes()
{
    QFETCH(bool, appGoes);
    QuotaRush rush(8);
    spendReads(rush.f.net, Account::A);
    spendReads(rush.f.net, Account::B);
    Phone &phone = *rush.phone;
    phone.cloud->onInit();
    phone.settle();
    QVERIFY(phone.cloud->retryWaiting());

    const qint64 requests = rush.f.net.emulator.stats().totalRequests;
    const QStringList former{"sampel", "updating", "petugas", "pertanyaan", "fenomena"};
    std::map<QString, int> formerReads;
    for (const QString &title : former)
        formerReads[title] = rush.f.net.reads(title);
    if (appGoes) {
        phone.cloud.reset();
        rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 5)));
        QCOMPARE(rush.f.net.emulator.stats().totalRequests, requests);
        return;
    }
    // The new officer's own load (his regency's poverty line, refused as well) is all that is
    // read later: the former officer's loads are not.
    phone.cloud->pilihPetugas(officer("P2", "PCL", "7601"));
    phone.settle();
    const int gkReads = rush.f.net.reads("garis kemiskinan");
    rush.until(QDateTime(QDate(2026, 12, 17), QTime(8, 5)));
    for (const QString &title : former)
        QCOMPARE(rush.f.net.reads(title), formerReads[title]);
    QCOMPARE(rush.f.net.reads("garis kemiskinan"), gkReads + 1);
    QCOMPARE(phone.cloud->gkTerpilih().kode.value_or("-"), QString("7601"));
    QVERIFY(!phone.cloud->retryWaiting());
}

QTEST_GUILESS_MAIN(CloudQuotaTest)
#include "tst_cloud_quota.moc"
