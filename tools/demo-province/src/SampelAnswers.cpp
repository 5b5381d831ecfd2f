/*
 * Fills the answer cells of one household in a sheet row that the caller has already opened.
 * writeAnswers chooses between a full interview, a failed visit and no answers at all; the helpers
 * draw codes, visit times and the work of the household. Interview dates, spending and traits are
 * taken as given, and the other answers are drawn around them.
 */
#include "SampelAnswers.h"

#include "Activities.h"

#include <algorithm>

namespace demo {

namespace {

const std::vector<std::string> phonePrefixes = {"0811", "0812", "0813", "0821", "0822", "0852",
                                                "0853", "0877", "0878", "0895"};

const std::vector<std::string> visitNotes = {
    "Responden ditemui di kebun", "Kunjungan pertama rumah kosong", "Kepala rumah tangga sedang melaut",
    "Didampingi ketua RT", "Responden meminta wawancara sore hari", "Sebagian jawaban dari istri KRT"};

const std::vector<std::string> missedNotes = {
    "Responden sedang ke kebun, janji kembali", "Rumah terkunci", "Keluarga sedang ke luar kota",
    "Responden sakit, minta ditunda"};

// A code "1".."n" drawn with the given weights.
std::string code(Random &rng, const std::vector<int> &weights)
{
    return std::to_string(rng.weighted(weights) + 1);
}

int visitMinute(Random &rng)
{
    return rng.between(7 * 60 + 30, 19 * 60 + 59);
}

// One to three visits on days ending at lastDay, as "dd-MM-yyyy HH:mm" joined by ","; gives the
// minute of the last one.
std::string visits(Random &rng, QDate lastDay, int count, int &lastMinute)
{
    std::vector<QDate> days{lastDay};
    // Earlier days go in front, so lastDay stays last: for the 20th, gaps of 2 and 1 give the
    // 17th, 18th and 20th.
    while (static_cast<int>(days.size()) < count)
        days.insert(days.begin(), days.front().addDays(-rng.between(1, 3)));
    std::string out;
    for (const QDate &day : days) {
        lastMinute = visitMinute(rng);
        out += (out.empty() ? "" : ",") + timeText(day, lastMinute);
    }
    return out;
}

const Activity &mainActivity(Random &rng, const Household &h)
{
    // Built once and keeps pointers, so the table behind activities() has to live as long as the
    // program. Every sector that can be drawn needs an activity with a kbli, as pick throws on an
    // empty list.
    static const auto bySector = [] {
        std::vector<std::vector<const Activity *>> out(5);
        for (const Activity &a : activities())
            if (!a.kbli.empty())
                out[static_cast<std::size_t>(a.sector)].push_back(&a);
        return out;
    }();
    Sector sector;
    // Pegawai wins over Berusaha. A Berusaha household not given Trade here goes on to the
    // weighted draw, whose weights follow the order of Sector and can still land on Trade.
    if (h.traits[Pegawai])
        sector = Sector::Services;
    else if (h.traits[Berusaha] && rng.chance(0.6))
        sector = Sector::Trade;
    else
        sector = static_cast<Sector>(rng.weighted({50, 20, 15, 5, 10}));
    return *rng.pick(bySector[static_cast<std::size_t>(sector)]);
}

void writeInterview(SheetWriter &s, Random &rng, const Household &h, const Interview &i, QDate today)
{
    // An absent count becomes 1, because between(1, members) below throws on an empty range.
    const int members = h.memberCount.value_or(1);
    const bool poor = i.poorBySpending;
    s.set("r203k", members);
    // Now and then KP is one off from Kor, though the questionnaire asks for the same number; max
    // keeps a one-person household from dropping to 0.
    s.set("r203kp", rng.chance(0.03) ? std::max(1, members + (rng.chance(0.5) ? 1 : -1)) : members);
    s.set("catatanKor", code(rng, {85, 12, 3}));
    s.set("catatanKp", code(rng, {85, 12, 3}));
    s.set("keluarMakan", i.food);
    s.set("keluarNonmakan", i.total - i.food);
    if (i.sent)
        s.set("tglKirim", dayText(*i.sent));
    s.set("tglCacah", dayText(i.interviewed));
    if (i.examined)
        s.set("tglPeriksa", dayText(*i.examined));

    const int count = static_cast<int>(rng.weighted({70, 22, 8})) + 1;
    int lastMinute = 0;
    s.set("jamKunjungan", visits(rng, i.interviewed, count, lastMinute));
    s.set("kunjunganUlang", count);
    // The latest visit is 19:59 and the longest interview 120 minutes, ending at 21:59; the cap at
    // 23:59 matters only if those ranges grow.
    s.set("jamSelesai", timeText(i.interviewed, std::min(23 * 60 + 59, lastMinute + rng.between(45, 120))));
    s.set("koordinat", formatPosition(h.home));
    s.set("hasilKunjungan", "1");

    s.set("statusBangunan", code(rng, {78, 10, 9, 3}));
    s.set("sumberAir", h.traits[Ledeng] ? "1" : std::to_string(rng.weighted({50, 30, 20}) + 2));
    s.set("penerangan", code(rng, {82, 10, 5, 3}));
    s.set("bahanBakar", h.traits[Lpg] ? "1" : std::to_string(rng.weighted({40, 50, 10}) + 2));
    s.set("luasLantai", rng.between(18, poor ? 60 : 150));
    s.set("jumlahKamar", rng.between(1, std::min(5, 2 + members / 2)));
    // Rounded to the nearest thousand: 1234000 at 110 percent is 1357400, which gives 1357000.
    s.set("pendapatan", (i.total * rng.between(80, 150) / 100 + 500) / 1000 * 1000);
    s.set("pengeluaranPangan", percentCell(percentOf(i.food, i.total)));
    // One weight per code, in order: a poor household gets floor code 2 in 40 percent of cases,
    // others code 1 in 60.
    s.set("jenisLantai", code(rng, poor ? std::vector{20, 40, 30, 10} : std::vector{60, 25, 10, 5}));
    s.set("jenisDinding", code(rng, poor ? std::vector{20, 40, 40} : std::vector{65, 25, 10}));
    s.set("jenisAtap", code(rng, {70, 15, 10, 5}));
    s.set("fasilitasBab", code(rng, poor ? std::vector{40, 25, 20, 15} : std::vector{80, 12, 5, 3}));
    s.set("pendidikanKrt", code(rng, poor ? std::vector{55, 25, 17, 3} : std::vector{25, 25, 35, 15}));
    s.set("tglLahirKrt", dayText(today.addDays(-rng.between(22 * 365, 80 * 365))));

    const Activity &work = mainActivity(rng, h);
    s.set("kbliKrt", work.kbli);
    s.set("kbjiKrt", work.kbji);
    s.set("jamKerja", rng.chance(0.1) ? rng.between(0, 24) : rng.between(25, 60));
    s.set("jumlahBekerja", rng.between(1, members));
    const bool farming = work.sector == Sector::Farming;
    s.set("luasLahan", farming ? rng.between(20, 200) * 100 : 0);
    s.set("jumlahTernak", farming && rng.chance(0.5) ? rng.between(1, 12) : 0);
    if (h.traits[Hp])
        s.set("teleponRuta", rng.pick(phonePrefixes) + padded(static_cast<long long>(rng.below(100000000)), 8));
    if (rng.chance(0.3))
        s.set("waktuBersedia", timeText(i.interviewed.addDays(rng.between(1, 7)), visitMinute(rng)));
    // 5000 units are 0.0005 degrees, about 55 metres from home on each axis; the checker's
    // position below stays within about 2 metres.
    if (h.traits[Berusaha])
        s.set("lokasiUsaha", formatPosition(near(rng, h.home, 5000)));
    if (i.examined) {
        s.set("jamPeriksa", timeText(*i.examined, rng.between(8 * 60, 17 * 60)));
        if (rng.chance(0.6))
            s.set("koordinatPeriksa", formatPosition(near(rng, h.home, 200)));
    }
    if (rng.chance(0.08))
        s.set("keteranganRuta", rng.pick(visitNotes));
}

// A visit that found no one, or was put off, or refused.
void writeMissedVisit(SheetWriter &s, Random &rng, QDate today)
{
    const int count = rng.between(1, 2);
    int lastMinute = 0;
    s.set("jamKunjungan", visits(rng, today.addDays(-rng.between(0, 10)), count, lastMinute));
    s.set("kunjunganUlang", count);
    // The weight 0 rules out code 1, which stands for a finished interview.
    s.set("hasilKunjungan", code(rng, {0, 55, 35, 10}));
    if (rng.chance(0.5))
        s.set("keteranganRuta", rng.pick(missedNotes));
}

} // namespace

void writeAnswers(SheetWriter &sheet, Random &rng, const Household &h, const Block &block, QDate today)
{
    // Without an interview, a missed visit needs a finished listing and a known member count, and
    // even then comes up in 3 of 10 cases; otherwise no answer is written.
    if (h.interview)
        writeInterview(sheet, rng, h, *h.interview, today);
    else if (block.listing == Listing::Done && h.memberCount && rng.chance(0.3))
        writeMissedVisit(sheet, rng, today);
}

} // namespace demo
