#include "app/core/ControllerRegistry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using namespace kawero;

namespace {

struct Counts {
    int made = 0, inits = 0, readies = 0, closes = 0, destroyed = 0;
};

} // namespace

class Probe : public Controller {
    Q_OBJECT
public:
    explicit Probe(Counts &counts, QString name = {})
        : name(std::move(name))
        , counts_(counts)
    {
        ++counts_.made;
    }
    ~Probe() override { ++counts_.destroyed; }
    void onInit() override { ++counts_.inits; }
    void onReady() override
    {
        QCOMPARE(counts_.inits, counts_.readies + 1); // ready follows init
        ++counts_.readies;
    }
    void onClose() override { ++counts_.closes; }
    QString name;

private:
    Counts &counts_;
};

class OtherProbe : public Probe {
    Q_OBJECT
public:
    using Probe::Probe;
};

class RegistryTest : public QObject {
    Q_OBJECT
private slots:
    void lazyRegistrationCreatesOnFirstLookupOnly();
    void putOverAnExistingRegistrationKeepsIt_data();
    void putOverAnExistingRegistrationKeepsIt();
    void lazyPutNeverReplaces();
    void removingAnOwnerClosesWhatItCreated();
    void markedRegistrationIsReplaced();
    void pageMakesItsOwnControllerAndEndsIt();
};

void RegistryTest::lazyRegistrationCreatesOnFirstLookupOnly()
{
    Counts counts;
    ControllerRegistry registry;
    QVERIFY(!registry.find<Probe>());
    registry.lazyPut<Probe>([&] { return std::make_unique<Probe>(counts); });
    QVERIFY(registry.isRegistered<Probe>());
    QVERIFY(!registry.isCreated<Probe>());
    QCOMPARE(counts.made, 0);

    Probe *first = registry.find<Probe>();
    QVERIFY(first);
    QCOMPARE(registry.find<Probe>(), first);
    QCOMPARE(counts.made, 1);
    QCOMPARE(counts.inits, 1);
    QCOMPARE(counts.readies, 1);
    QVERIFY(!registry.find<OtherProbe>()); // one instance per type, not per base
}

void RegistryTest::putOverAnExistingRegistrationKeepsIt_data()
{
    QTest::addColumn<bool>("lazy");
    QTest::newRow("over a lazy registration") << true;
    QTest::newRow("over an instance") << false;
}

void RegistryTest::putOverAnExistingRegistrationKeepsIt()
{
    QFETCH(bool, lazy);
    Counts existing, fresh;
    ControllerRegistry registry;
    if (lazy)
        registry.lazyPut<Probe>([&] { return std::make_unique<Probe>(existing, "existing"); });
    else
        registry.put(std::make_unique<Probe>(existing, "existing"));

    Probe *got = registry.put(std::make_unique<Probe>(fresh, "fresh"), true);
    QCOMPARE(got->name, QString("existing"));
    QCOMPARE(registry.find<Probe>(), got);
    QCOMPARE(existing.inits, 1);
    QCOMPARE(fresh.made, 1);
    QCOMPARE(fresh.inits, 0); // the new one never starts
    QCOMPARE(fresh.destroyed, 1);
}

void RegistryTest::lazyPutNeverReplaces()
{
    Counts first, second;
    ControllerRegistry registry;
    registry.lazyPut<Probe>([&] { return std::make_unique<Probe>(first); });
    registry.lazyPut<Probe>([&] { return std::make_unique<Probe>(second); });
    registry.find<Probe>();
    QCOMPARE(first.made, 1);
    QCOMPARE(second.made, 0);
}

void RegistryTest::removingAnOwnerClosesWhatItCreated()
{
    Counts route, permanent, other;
    ControllerRegistry registry;
    registry.setOwner("route-1");
    registry.lazyPut<Probe>([&] { return std::make_unique<Probe>(route); });
    registry.lazyPut<OtherProbe>([&] { return std::make_unique<OtherProbe>(permanent); }, true);
    registry.setOwner("route-2");
    registry.put(std::make_unique<Probe>(other)); // kept: Probe belongs to route-1
    QPointer<Probe> created = registry.find<Probe>();
    registry.find<OtherProbe>();

    registry.removeOwner("route-1");
    QCOMPARE(route.closes, 1);
    QVERIFY(!registry.isRegistered<Probe>());
    QVERIFY(registry.isCreated<OtherProbe>()); // permanent registrations survive
    QCOMPARE(permanent.closes, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!created);
    QCOMPARE(route.destroyed, 1);
}

void RegistryTest::markedRegistrationIsReplaced()
{
    Counts old, fresh;
    ControllerRegistry registry;
    registry.setOwner("leaving");
    registry.put(std::make_unique<Probe>(old, "old"));
    registry.markForRemoval("leaving");
    registry.setOwner("arriving");
    Probe *got = registry.put(std::make_unique<Probe>(fresh, "fresh"));
    QCOMPARE(got->name, QString("fresh"));
    QCOMPARE(fresh.inits, 1);
    QCOMPARE(old.closes, 1);
    registry.removeOwner("leaving"); // the new registration belongs to its own owner
    QCOMPARE(registry.find<Probe>(), got);
}

void RegistryTest::pageMakesItsOwnControllerAndEndsIt()
{
    Counts first, second, unused;
    ControllerRegistry registry;
    registry.setOwner("route-1");
    auto page = std::make_unique<QObject>();
    Probe *made = registry.findOrPutFor<Probe>(page.get(), [&] { return std::make_unique<Probe>(first); });
    QCOMPARE(first.inits, 1);
    QCOMPARE(registry.owner(), QString("route-1")); // the route keeps owning what it registers next

    // A second page while the first lives shares its controller.
    QObject other;
    QCOMPARE(registry.findOrPutFor<Probe>(&other, [&] { return std::make_unique<Probe>(unused); }), made);
    QCOMPARE(unused.made, 0);

    // Removing the route leaves the page's controller; destroying the page ends it.
    registry.removeOwner("route-1");
    QCOMPARE(registry.find<Probe>(), made);
    QPointer<Probe> gone = made;
    page.reset();
    QCOMPARE(first.closes, 1);
    QVERIFY(!registry.isRegistered<Probe>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);

    // The page made again starts a fresh one.
    QObject again;
    registry.findOrPutFor<Probe>(&again, [&] { return std::make_unique<Probe>(second); });
    QCOMPARE(second.inits, 1);
}

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
