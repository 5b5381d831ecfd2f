// The home tab's rules, without pixels: the schedule's day numbers and countdowns, the card's
// texts, the regency progress cells, and the charts' categories, labels and colour bands.
#include "app/features/dashboard/cloud/OfficerRows.h"
#include "app/features/dashboard/home/ChartRules.h"
#include "app/features/dashboard/home/Countdown.h"
#include "app/features/dashboard/home/Jadwal.h"
#include "app/features/dashboard/home/Kabupaten.h"
#include "app/shared_components/TextCase.h"
#include "support/Tables.h"

#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace kawero;
using kawero::test::rowTable;

namespace {

// The process's local time zone, for the rest of a test.
class LocalZone {
public:
    // The old value is taken before the new one is set. tzset() makes the C library read TZ again;
    // without it local times could still be worked out in the earlier zone.
    explicit LocalZone(const char *zone)
        : before_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        qputenv("TZ", before_);
        tzset();
    }

private:
    QByteArray before_;
};

// An officer with the given fields; every other field absent.
Petugas officer(const char *kode, const char *kabkota, const char *nama, const char *status, const char *kodekabkota = nullptr)
{
    Petugas p;
    // A null text leaves the field absent, while "" sets it to an empty string. The tests below
    // need both, since a rule may have to treat them alike.
    const auto set = [](std::optional<QString> &field, const char *text) {
        if (text)
            field = QString::fromUtf8(text);
    };
    set(p.kodePetugas, kode);
    set(p.kabkota, kabkota);
    set(p.nama, nama);
    set(p.status, status);
    set(p.kodekabkota, kodekabkota);
    return p;
}

QDateTime at(int y, int m, int d, int h, int min = 0)
{
    // A wall-clock time in the process's local zone, with seconds at zero.
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
}

} // namespace

// QFETCH and addColumn carry values as Qt metatypes, so these enums must be declared before a
// table can hold them.
Q_DECLARE_METATYPE(countdown::Urgency)
Q_DECLARE_METATYPE(charts::Band)

class HomeRulesTest : public QObject {
    Q_OBJECT
private slots:
    void serialDayIsACalendarDay_data();
    void serialDayIsACalendarDay();
    void tanggalThatIsNoWholeNumberFailsTheList_data();
    void tanggalThatIsNoWholeNumberFailsTheList();
    void countdown_data();
    void countdown();
    void dateText_data();
    void dateText();
    void capitalizeFirst_data();
    void capitalizeFirst();
    void percentCells();
    void bands_data();
    void bands();
    void valueLabels();
    void categories();
    void chartSets();
    void onlyFiniteValuesAreDrawn();
    void whichSet();
    void officerWithoutRegencyCodeMatchesNoHousehold_data();
    void officerWithoutRegencyCodeMatchesNoHousehold();
};

void HomeRulesTest::serialDayIsACalendarDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("utcHour"); // of local midnight on 15 March 2023, the day before

    // Local midnight in UTC is 24 minus the zone's offset, on the day before: WIB is UTC+7, so
    // 17:00; WITA is UTC+8, so 16:00; WIT is UTC+9, so 15:00.
    QTest::newRow("WIB") << QByteArray("Asia/Jakarta") << 17;
    QTest::newRow("WITA") << QByteArray("Asia/Makassar") << 16;
    QTest::newRow("WIT") << QByteArray("Asia/Jayapura") << 15;
}

void HomeRulesTest::serialDayIsACalendarDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, utcHour);
    // Set before the rows are read, because the midnight of each date is taken in the zone in
    // force at that moment.
    const LocalZone local(zone.constData());

    const std::vector<Jadwal> schedule = Jadwal::fromRows(
        rowTable({{"no", "tanggal", "keterangan"}, {"1", "45000", "Pencacahan"}, {"2", " +1 ", "x"}, {"3", "-1", "y"}}));
    // Spaces around the number and a leading sign are accepted, so all three rows load.
    QCOMPARE(schedule.size(), std::size_t(3));
    // The zone kept another offset in 1899 (local mean time): a span of time counted from then
    // would land on another hour, here on the evening before.
    QVERIFY(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime).offsetFromUtc()
            != QDateTime(QDate(2023, 3, 15), QTime(0, 0), Qt::LocalTime).offsetFromUtc());
    // 45000 is 15 March 2023 at local midnight.
    QCOMPARE(schedule[0].tanggal.date(), QDate(2023, 3, 15));
    QCOMPARE(schedule[0].tanggal.time(), QTime(0, 0));
    // The same moment seen from UTC. A date built in the wrong zone could still show the right day
    // and hour locally, but not here.
    QCOMPARE(schedule[0].tanggal.toUTC(), QDateTime(QDate(2023, 3, 14), QTime(utcHour, 0), Qt::UTC));
    // These two fix day zero at 30 December 1899: +1 is the day after it and -1 the day before, so
    // negative serials are valid too.
    QCOMPARE(schedule[1].tanggal.date(), QDate(1899, 12, 31));
    QCOMPARE(schedule[2].tanggal.date(), QDate(1899, 12, 29));
    QCOMPARE(schedule[0].no.value_or("?"), QString("1"));
    QCOMPARE(schedule[0].keterangan.value_or("?"), QString("Pencacahan"));
}

void HomeRulesTest::tanggalThatIsNoWholeNumberFailsTheList_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("a date with a time of day") << "45000.5";
    // The text is what counts, not its value: any decimal point is refused, even with nothing but
    // a zero after it.
    QTest::newRow("a whole number with a point") << "45000.0";
    QTest::newRow("empty") << "";
    QTest::newRow("white space") << "  ";
    QTest::newRow("a sign alone") << "-";
    QTest::newRow("text") << "15/03/2023";
    // Twenty digits are far outside the calendar range that is accepted. Such a cell must end in
    // the same error as plain text, not in some wrapped-around date.
    QTest::newRow("beyond the year 9999") << "99999999999999999999";
}

void HomeRulesTest::tanggalThatIsNoWholeNumberFailsTheList()
{
    QFETCH(QString, cell);
    const QByteArray text = cell.toUtf8();
    // The row before it is good, yet nothing is returned: one bad date fails the whole list, so a
    // schedule is never shown with a milestone silently missing.
    QVERIFY_THROWS_EXCEPTION(RecordError,
                             Jadwal::fromRows(rowTable({{"no", "tanggal"}, {"1", "45000"}, {"2", text.constData()}})));
}

void HomeRulesTest::countdown_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<countdown::Urgency>("urgency");

    using U = countdown::Urgency;
    const QDate today(2026, 12, 17);
    // The deadline is the midnight that ends the milestone's day. For 17 December, seen at 10:00
    // that day, it is 18 December 0:00, which leaves 14 hours.
    QTest::newRow("today at 10:00: 14 hours") << today << at(2026, 12, 17, 10) << "14 Jam" << "Tinggal" << U::Imminent;
    // 38 hours are left. From 24 hours on the text counts whole days and drops the rest, so this
    // is "1 Hari".
    QTest::newRow("tomorrow: 38 hours") << today.addDays(1) << at(2026, 12, 17, 10) << "1 Hari" << "Tinggal"
                                        << U::Imminent;
    QTest::newRow("two days ahead") << today.addDays(2) << at(2026, 12, 17, 10) << "2 Hari" << "Tinggal" << U::Near;
    // Two and three days are Near and four starts Far; anything below two days is Imminent.
    QTest::newRow("three days ahead") << today.addDays(3) << at(2026, 12, 17, 10) << "3 Hari" << "Tinggal"
                                      << U::Near;
    QTest::newRow("four days ahead") << today.addDays(4) << at(2026, 12, 17, 10) << "4 Hari" << "Tinggal" << U::Far;
    QTest::newRow("five days ahead") << today.addDays(5) << at(2026, 12, 17, 10) << "5 Hari" << "Tinggal" << U::Far;
    QTest::newRow("the last minute of the day") << today << at(2026, 12, 17, 23, 59) << "0 Jam" << "Tinggal"
                                                << U::Imminent;
    // The deadline itself still belongs to the milestone: with exactly nothing left it is
    // "Tinggal", and only a later moment is "Lewat".
    QTest::newRow("at the deadline") << today << at(2026, 12, 18, 0) << "0 Jam" << "Tinggal" << U::Imminent;
    // Passed as soon as the deadline is behind: not "Tinggal" for the hour after it.
    QTest::newRow("30 minutes after the deadline") << today.addDays(-1) << at(2026, 12, 17, 0, 30) << "0 Jam"
                                                   << "Lewat" << U::Passed;
    // Once passed, the same units count upwards from the deadline: yesterday's milestone ended at
    // 0:00 today, five hours ago.
    QTest::newRow("5 hours after") << today.addDays(-1) << at(2026, 12, 17, 5) << "5 Jam" << "Lewat" << U::Passed;
    // The milestone of 15 December ended on the 16th at 0:00; at 6:00 on the 17th that is 30 hours
    // ago, cut to one day.
    QTest::newRow("30 hours after") << today.addDays(-2) << at(2026, 12, 17, 6) << "1 Hari" << "Lewat" << U::Passed;
    // Twenty days back by the calendar, but the day itself is not counted: from 28 November 0:00
    // to 17 December 10:00 is 19 whole days.
    QTest::newRow("20 days after") << today.addDays(-20) << at(2026, 12, 17, 10) << "19 Hari" << "Lewat"
                                   << U::Passed;
}

void HomeRulesTest::countdown()
{
    QFETCH(QDate, day);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(countdown::Urgency, urgency);

    const LocalZone local("Asia/Makassar");
    // The rule is given the start of the milestone's day and adds the day itself. A caller that
    // passed the end of the day would count 24 hours too many.
    const countdown::Countdown c = countdown::of(Jadwal::localMidnight(day), now);
    QCOMPARE(c.text, text);
    QCOMPARE(c.status, status);
    QCOMPARE(c.urgency, urgency);
    // The flag and the status word must agree, since either may be used to tell a passed card.
    QCOMPARE(c.passed, status == "Lewat");
}

void HomeRulesTest::dateText_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");
    // Day names are the Indonesian short forms, and day and month carry no leading zero:
    // 15/3/2023, not 15/03/2023.
    QTest::newRow("Wednesday") << QDate(2023, 3, 15) << "Rab, 15/3/2023";
    QTest::newRow("Sunday") << QDate(2023, 3, 19) << "Min, 19/3/2023";
    QTest::newRow("Thursday in December") << QDate(2026, 12, 17) << "Kam, 17/12/2026";
}

void HomeRulesTest::dateText()
{
    QFETCH(QDate, day);
    QFETCH(QString, text);
    QCOMPARE(countdown::dateText(day), text);
}

void HomeRulesTest::capitalizeFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Only the first character is raised; all the others are lowered, so capitals typed further on
    // are lost.
    QTest::newRow("capitals but the last word") << "PENCACAHAN tahap 2" << "Pencacahan tahap 2";
    QTest::newRow("all lower case") << "lewat" << "Lewat";
    // The case change reaches letters beyond ASCII, in both directions.
    QTest::newRow("an accented first letter") << "éVALUASI" << "Évaluasi";
    // The first character here is the space. It has no capital, and the rule does not look for the
    // first letter behind it, so the whole word ends in lower case.
    QTest::newRow("leading white space") << " RAPAT" << " rapat";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only white space") << "   " << "   ";
    QTest::newRow("a countdown") << "3 HARI" << "3 hari";
}

void HomeRulesTest::capitalizeFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(TextCase::capitalizeFirst(text), shown);
    QCOMPARE(TextCase::upper(QStringLiteral("3 Hari")), QString("3 HARI"));
}

void HomeRulesTest::percentCells()
{
    const std::vector<Kabupaten> regencies = Kabupaten::fromRows(rowTable({
        {"no", "kabkota", "pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"},
        {"1", "Lembah Hijau", "", "abc", "85,5", " 85.5 "},
        {"2", "Kota Tanjung", "100", "0", "-3", "1e2"},
    }));
    QCOMPARE(regencies.size(), std::size_t(2));
    // An empty cell and a text that is no number both read as 0, and the field is set, not absent.
    // Unlike a bad date, a bad percentage does not fail the table.
    QCOMPARE(*regencies[0].pPemutakhiran, 0.0);
    QCOMPARE(*regencies[0].pPencacahan, 0.0);
    QCOMPARE(*regencies[0].pOlah, 0.0); // a decimal comma is no number
    // Spaces around a number are ignored.
    QCOMPARE(*regencies[0].pPemeriksaan, 85.5);
    QCOMPARE(*regencies[1].pPemutakhiran, 100.0);
    QCOMPARE(*regencies[1].pOlah, -3.0); // nothing is clamped
    // The cell is "1e2": an exponent is read as part of the number.
    QCOMPARE(*regencies[1].pPemeriksaan, 100.0);
    QCOMPARE(regencies[1].kabkota.value_or("?"), QString("Kota Tanjung"));

    // A table without one of the four keys fails; without "no" or "kabkota" it does not.
    QVERIFY_THROWS_EXCEPTION(RecordError, Kabupaten::fromRows(rowTable({{"kabkota", "pPemutakhiran", "pPencacahan",
                                                                         "pOlah"},
                                                                        {"A", "1", "2", "3"}})));
    const std::vector<Kabupaten> unnamed =
        Kabupaten::fromRows(rowTable({{"pPemutakhiran", "pPencacahan", "pOlah", "pPemeriksaan"}, {"1", "2", "3", "4"}}));
    // "no" and "kabkota" may be missing as columns; the row is still kept and its name is absent,
    // which the charts later label.
    QCOMPARE(unnamed.size(), std::size_t(1));
    QVERIFY(!unnamed[0].kabkota);
}

void HomeRulesTest::bands_data()
{
    QTest::addColumn<int>("chart"); // 0: province and per-officer interviews, 1: per-officer listing, 2: per-officer checking
    QTest::addColumn<double>("value");
    QTest::addColumn<charts::Band>("band");

    using B = charts::Band;
    // Each limit belongs to the band below it: 25 is still red and 25.01 is not. Green is for
    // exactly 100, so a value above it falls back to blue.
    const std::pair<double, B> stage[] = {{0, B::LightRed},        {25, B::LightRed},          {25.01, B::LightDeepOrange},
                                          {50, B::LightDeepOrange}, {50.5, B::LightBlue},       {99.99, B::LightBlue},
                                          {100, B::LightGreen},     {100.01, B::LightBlue}};
    for (const auto &[value, band] : stage)
        QTest::addRow("stage %g", value) << 0 << value << band;
    // This rule has two outcomes, finished or not: 0 and 99.99 get the same colour.
    for (double value : {0.0, 25.0, 50.0, 99.99})
        QTest::addRow("listing by officer %g", value) << 1 << value << B::LightBlue;
    QTest::addRow("listing by officer 100") << 1 << 100.0 << B::LightGreen;
    // Here the middle band runs to 60 instead of 50 and is yellow; the lower limit of 25 is shared
    // with the stage rule.
    const std::pair<double, B> checking[] = {{25, B::LightRed},    {25.01, B::LightYellow}, {60, B::LightYellow},
                                             {60.01, B::LightBlue}, {99.99, B::LightBlue},   {100, B::LightGreen}};
    for (const auto &[value, band] : checking)
        QTest::addRow("checking by officer %g", value) << 2 << value << band;
}

void HomeRulesTest::bands()
{
    QFETCH(int, chart);
    QFETCH(double, value);
    QFETCH(charts::Band, band);
    // The order must match the chart numbers in the table, since the column is used directly as
    // the index.
    const std::function<charts::Band(double)> rules[] = {charts::stageBand, charts::doneOrNotBand, charts::checkingBand};
    QCOMPARE(rules[chart](value), band);

    QCOMPARE(charts::colour(charts::Band::LightRed), QColor(239, 154, 154));
    QCOMPARE(charts::colour(charts::Band::LightDeepOrange), QColor(255, 171, 145));
    QCOMPARE(charts::colour(charts::Band::LightYellow), QColor(255, 245, 157));
    QCOMPARE(charts::colour(charts::Band::LightBlue), QColor(144, 202, 249));
    QCOMPARE(charts::colour(charts::Band::LightGreen), QColor(165, 214, 167));
}

void HomeRulesTest::valueLabels()
{
    QCOMPARE(charts::valueLabel(85.5), QString("85.50"));
    QCOMPARE(charts::valueLabel(0), QString("0.00"));
    QCOMPARE(charts::valueLabel(100), QString("100.00"));
    // Rounded to two decimals, not cut, and a value above 100 keeps its number.
    QCOMPARE(charts::valueLabel(150.257), QString("150.26"));
    QCOMPARE(charts::valueLabel(33.333333), QString("33.33"));
}

void HomeRulesTest::categories()
{
    // Cut after 12 characters, the space included: "Pesisir" is 7, the space 1 and "Tanj" 4.
    QCOMPARE(charts::cutCategory("Pesisir Tanjung Barat"), QString("Pesisir Tanj"));
    QCOMPARE(charts::cutCategory("Lembah Hijau"), QString("Lembah Hijau")); // 12: whole
    QCOMPARE(charts::cutCategory("Maros"), QString("Maros"));
    QCOMPARE(charts::cutCategory(""), QString(""));
    // An accent written as a mark of its own stays with its letter.
    QCOMPARE(charts::cutCategory(QString::fromUtf8("Kabupate\u0301n Bone")), QString::fromUtf8("Kabupate\u0301n Bo"));

    using Names = std::vector<std::optional<QString>>;
    // The first use of a name keeps it plain and later ones are numbered from 2. Absent names
    // share one made-up label and are numbered the same way, so no two bars have the same
    // category.
    QCOMPARE(charts::uniqueCategories(Names{"Budi", "Andi", "Budi", std::nullopt, std::nullopt, "Budi"}),
             (QStringList{"Budi", "Andi", "Budi (2)", "(tanpa nama)", "(tanpa nama) (2)", "Budi (3)"}));
    // A name that looks like a made-up label still gets a label of its own.
    QCOMPARE(charts::uniqueCategories(Names{"Budi", "Budi", "Budi (2)"}),
             (QStringList{"Budi", "Budi (2)", "Budi (2) (2)"}));
    // The label "Budi (2)" is already taken by a real name, so the second Budi moves on to 3.
    QCOMPARE(charts::uniqueCategories(Names{"Budi (2)", "Budi", "Budi"}), (QStringList{"Budi (2)", "Budi", "Budi (3)"}));
}

void HomeRulesTest::chartSets()
{
    // The four numbers stand in the order pPemutakhiran, pPencacahan, pOlah, pPemeriksaan. The
    // third has no chart in the set, so the last chart draws the fourth number.
    const std::vector<Kabupaten> regencies = {
        {"1", "Pesisir Tanjung Barat", 100, 25, 0, 50.5},
        {"2", "Pesisir Tanjung Timur", 25.01, 99.99, 0, 0},
        {"3", std::nullopt, 50, 50, 0, 100},
    };
    const charts::ChartSet province = charts::provinceSet(regencies);
    QCOMPARE(province[0].title, QString("Progres Pemutakhiran Provinsi Selora (%)"));
    QCOMPARE(province[1].title, QString("Progres Pencacahan Provinsi Selora (%)"));
    QCOMPARE(province[2].title, QString("Progres Pemeriksaan Provinsi Selora (%)"));
    QVERIFY(province[0].darkAxis);
    QVERIFY(!province[1].darkAxis && !province[2].darkAxis);
    using B = charts::Band;
    // Names are cut first and numbered afterwards: both Pesisir regencies shrink to "Pesisir
    // Tanj", and the second gets its number on top of the 12 characters.
    const std::vector<charts::Bar> listing = {
        {"Pesisir Tanj", 100, B::LightGreen, "100.00"},
        {"Pesisir Tanj (2)", 25.01, B::LightDeepOrange, "25.01"},
        {"(tanpa nama)", 50, B::LightDeepOrange, "50.00"},
    };
    QCOMPARE(province[0].bars, listing);
    // 50.5 has just passed the stage limit of 50. A mix-up with pOlah, which is 0 here, would give
    // red.
    QCOMPARE(province[2].bars[0].band, B::LightBlue);
    QCOMPARE(province[2].bars[1].label, QString("0.00"));

    // The same 25 in all three fields shows that each chart has its own rule: blue for the
    // listing, red for the interviews and the checking.
    Petugas andi = officer("P1", "Lembah Hijau", "Andi", "PCL");
    andi.pPemutakhiran = 25;
    andi.pPencacahan = 25;
    andi.pPemeriksaan = 25;
    // 60 separates the other two rules: it is past the interviews' limit of 50, so blue, but still
    // within the checking's middle band, so yellow.
    Petugas budi = officer("P2", "Lembah Hijau", "Budi Santoso Wicaksono", "PCL");
    budi.pPemutakhiran = 100;
    budi.pPencacahan = 60;
    budi.pPemeriksaan = 60;
    const charts::ChartSet officers = charts::officerSet({andi, budi});
    // The title takes the regency's name from the officers themselves.
    QCOMPARE(officers[0].title, QString("Progres Pemutakhiran Lembah Hijau (%)"));
    QCOMPARE(officers[1].title, QString("Progres Pencacahan Lembah Hijau (%)"));
    QCOMPARE(officers[2].title, QString("Progres Pemeriksaan Lembah Hijau (%)"));
    QVERIFY(!officers[0].darkAxis);
    QCOMPARE(officers[0].bars[1].category, QString("Budi Santoso Wicaksono")); // a name is never cut
    QCOMPARE(officers[0].bars[0].band, B::LightBlue);
    QCOMPARE(officers[0].bars[1].band, B::LightGreen);
    QCOMPARE(officers[1].bars[0].band, B::LightRed);
    QCOMPARE(officers[1].bars[1].band, B::LightBlue);
    QCOMPARE(officers[2].bars[0].band, B::LightRed);
    QCOMPARE(officers[2].bars[1].band, B::LightYellow);
}

void HomeRulesTest::onlyFiniteValuesAreDrawn()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const charts::ChartSet set = charts::provinceSet({
        {"1", "Maros", nan, 10, 0, -inf},
        {"2", "Bone", 40, inf, 0, 1e300},
    });
    // A regency with a value that is not finite gets no bar in that chart only, and the later ones
    // move up. The position of a bar is therefore not the position of its regency: Bone is second
    // in the list and first here.
    QCOMPARE(set[0].bars.size(), std::size_t(1));
    QCOMPARE(set[0].bars[0].category, QString("Bone"));
    QCOMPARE(set[1].bars.size(), std::size_t(1));
    QCOMPARE(set[1].bars[0].category, QString("Maros"));
    // A finite value above 100 is drawn (the axis still ends at 100).
    QCOMPARE(set[2].bars.size(), std::size_t(1));
    // The size of the number does not matter, only that it is finite; it is kept as it is.
    QCOMPARE(set[2].bars[0].value, 1e300);
}

void HomeRulesTest::whichSet()
{
    const Petugas none;
    const Petugas unnamed = officer(nullptr, "Lembah Hijau", "", "PCL");
    const Petugas andi = officer("P1", "Lembah Hijau", "Andi", "PCL");
    // The flag alone is enough: the province is shown even though an officer is given.
    QVERIFY(charts::showsProvince(true, andi));
    QVERIFY(charts::showsProvince(false, none));
    // An officer with no code and an empty name counts as no officer at all, the same as one with
    // every field absent.
    QVERIFY(charts::showsProvince(false, unnamed));
    QVERIFY(!charts::showsProvince(false, andi));

    const std::vector<Petugas> all = {
        officer("P2", "Lembah Hijau", "Cici", "PCL"),
        officer("M1", "Lembah Hijau", "Budi", "PML"),
        officer("P9", "Kota Tanjung", "Dedi", "PCL"),
        andi,
    };
    QStringList names;
    // Of the four, Budi falls out because he is no PCL and Dedi because he is from another
    // regency. The rest keep the order of the table and are not sorted: Cici stays before Andi.
    for (const Petugas &p : charts::enumeratorsOf(all, officer("M1", "Lembah Hijau", "Budi", "PML")))
        names << *p.nama;
    QCOMPARE(names, (QStringList{"Cici", "Andi"}));
}

void HomeRulesTest::officerWithoutRegencyCodeMatchesNoHousehold_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("regency");
    QTest::addColumn<std::vector<int>>("rows");

    // The expected numbers are positions among the data rows, counted from 0 without the header.
    QTest::newRow("supervisor without a regency code") << "SUPERVISOR" << "" << std::vector<int>{};
    QTest::newRow("enumerator without a regency code") << "PCL" << "" << std::vector<int>{};
    QTest::newRow("supervisor of 7601") << "SUPERVISOR" << "7601" << std::vector<int>{0};
    QTest::newRow("enumerator of 7601") << "PCL" << "7601" << std::vector<int>{0};
}

void HomeRulesTest::officerWithoutRegencyCodeMatchesNoHousehold()
{
    QFETCH(QString, status);
    QFETCH(QString, regency);
    QFETCH(std::vector<int>, rows);

    // The second household has no regency (nor enumerator) written in its row.
    const RowTable households =
        rowTable({{"no", "kabkota", "kodePcl", "kodePml"}, {"1", "7601", "P1", "M1"}, {"2", "", "", ""}});
    // An empty text becomes an empty string here and not a null pointer, so officer() sets the
    // code to "" instead of leaving it absent. Compared plainly, that would equal the empty cells
    // of the second household.
    const QByteArray role = status.toUtf8();
    const QByteArray code = regency.toUtf8();
    // The officer's regency name is left absent, so a match can only come from the code. For 7601
    // this gives the first household alone, to the supervisor and to the enumerator P1.
    QCOMPARE(officerrows::rowsOf(households, officer("P1", nullptr, "Andi", role, code)), rows);
    // Nor does an enumerator without a code of his own.
    if (status == "PCL")
        QVERIFY(officerrows::rowsOf(households, officer("", nullptr, "Andi", role, "")).empty());
}

// These rules need no window system, so a core application is enough, and the tests also run where
// there is no display.
QTEST_GUILESS_MAIN(HomeRulesTest)
#include "tst_home_rules.moc"
