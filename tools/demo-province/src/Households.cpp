/*
 * Generates the households of all blocks, from names and traits to the interview and its later
 * processing. One spending level is drawn per household and used twice, for the chances of its
 * traits and for its interviewed spending, so the two agree. An interview exists only where the
 * block's listing is done and the enumerator's diligence allows it; the checker's diligence then
 * decides whether the documents move on.
 */
#include "Households.h"

#include "Names.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// Household sizes 1..9, as often as they occur in the province.
const std::vector<int> sizeWeights = {6, 14, 20, 24, 17, 10, 5, 3, 1};

// The second member is usually of the other sex than the head, like a spouse; the loop fills the
// remaining places with either sex. A household of one holds just the head.
std::vector<std::string> memberNames(Random &rng, const std::string &head, bool maleHead, int count)
{
    std::vector<std::string> names{head};
    if (count >= 2 && rng.chance(0.9))
        names.push_back(personName(rng, !maleHead));
    while (static_cast<int>(names.size()) < count)
        names.push_back(personName(rng, rng.chance(0.5)));
    return names;
}

// Some traits need enough members, such as Balita with at least three. Being poorish lowers the
// chance of things like Tabungan and raises that of Bansos.
std::array<bool, traitKeys.size()> drawTraits(Random &rng, int members, bool poorish, bool city)
{
    std::array<bool, traitKeys.size()> t{};
    t[Balita] = members >= 3 && rng.chance(0.35);
    t[WanitaSubur] = members >= 2 && rng.chance(0.75);
    t[Supir] = rng.chance(0.05);
    t[Berobat] = rng.chance(0.35);
    t[ObatSendiri] = rng.chance(0.4);
    t[Internet] = rng.chance(poorish ? 0.3 : 0.65);
    t[Tabungan] = rng.chance(poorish ? 0.15 : 0.5);
    t[Sekolah] = members >= 3 && rng.chance(0.6);
    t[Hp] = rng.chance(poorish ? 0.7 : 0.93);
    t[Pegawai] = rng.chance(poorish ? 0.04 : 0.18);
    t[Berusaha] = rng.chance(0.35);
    t[Merokok] = rng.chance(0.6);
    t[Bermotor] = rng.chance(poorish ? 0.45 : 0.8);
    t[Ledeng] = rng.chance(city ? 0.6 : 0.25);
    t[Bansos] = rng.chance(poorish ? 0.6 : 0.15);
    t[Lpg] = rng.chance(0.75);
    t[Kb] = members >= 2 && rng.chance(0.35);
    t[Asuransi] = rng.chance(0.55);
    return t;
}

// Spending per person against the poverty line: mostly 0.55..2.05, a few well-off above.
double spendingLevel(Random &rng, double regencyWealth)
{
    // The average of three draws gathers levels around the middle, 0.55 + 0.75 = 1.30, where a
    // single draw would spread them evenly.
    double level = 0.55 + 1.5 * (rng.unit() + rng.unit() + rng.unit()) / 3.0;
    if (rng.chance(0.1))
        level *= 1.5 + rng.unit();
    return level * regencyWealth;
}

long long roundTo100(double rupiah)
{
    return std::llround(rupiah / 100.0) * 100;
}

QDate notAfter(QDate day, QDate today)
{
    return std::min(day, today);
}

Interview interview(Random &rng, const Regency &regency, const Officer &checker, int members, double level,
                    QDate today)
{
    Interview i;
    i.interviewed = today.addDays(-rng.between(1, 35));
    // Each stage depends on the one before: nothing is sent unless examined, cleaned unless sent,
    // or processed unless cleaned. Dates are capped at today, so an interview from yesterday is
    // never examined in the future.
    if (rng.chance(checker.diligence)) {
        i.examined = notAfter(i.interviewed.addDays(rng.between(0, 4)), today);
        if (rng.chance(0.9)) {
            i.sent = notAfter(i.examined->addDays(rng.between(0, 5)), today);
            i.cleaned = rng.chance(0.8);
            i.processed = i.cleaned && rng.chance(0.85);
        }
    }
    const long long line = regency.povertyLine;
    // With a line of 400000, level 0.9 and 4 members the total is 1440000, under 4 times the line,
    // so the household counts as poor. The floor of 100 keeps the total above zero.
    i.total = std::max(100LL, roundTo100(static_cast<double>(line) * level * members));
    i.poorBySpending = i.total < line * members;
    const double foodShare = 0.45 + 0.25 * rng.unit() + (i.poorBySpending ? 0.08 : 0.0);
    i.food = std::min(i.total, roundTo100(static_cast<double>(i.total) * foodShare));
    i.foodItems = rng.between(25, 110);
    i.nonFoodItems = rng.between(12, 55);
    // Observation mostly agrees with spending but not fully, which leaves some households poor by
    // one measure only.
    i.poorByObservation = rng.chance(i.poorBySpending ? 0.65 : 0.07);
    return i;
}

} // namespace

std::vector<Household> makeHouseholds(std::uint64_t seed, const Province &province, QDate today)
{
    // The last block gives the total, so blocks must be stored in the order of their
    // firstHousehold numbers, without gaps.
    const int total = province.blocks.empty()
        ? 0
        : province.blocks.back().firstHousehold + province.blocks.back().households;
    // One household of the demo has its member count missing, as a half-keyed row would.
    const int withoutCount = total / 2;

    std::vector<Household> out;
    out.reserve(static_cast<std::size_t>(total));
    for (int bi = 0; bi < static_cast<int>(province.blocks.size()); ++bi) {
        const Block &block = province.blocks[static_cast<std::size_t>(bi)];
        const Regency &regency = province.regencies[static_cast<std::size_t>(block.regency)];
        const Officer &enumerator = province.officers[static_cast<std::size_t>(block.enumerator)];
        const Officer &checker = province.officers[static_cast<std::size_t>(block.checker)];
        for (int k = 0; k < block.households; ++k) {
            const int index = block.firstHousehold + k;
            // Each household has its own stream, keyed by its index over the province, so extra
            // draws for one leave the others as they were.
            Random rng(seed, "household", static_cast<std::uint64_t>(index));
            Household h;
            h.block = bi;
            h.ruta = k + 1;
            const bool male = rng.chance(0.85);
            // The weights add up to 100 and start at size 1: index 3, with weight 24, means four
            // members.
            const int members = static_cast<int>(rng.weighted(sizeWeights)) + 1;
            h.head = headName(rng, male);
            h.members = memberNames(rng, h.head, male, members);
            // About 7 in 100 are keyed in capitals; head and members change together, so the first
            // member still equals the head.
            if (rng.chance(0.07)) {
                h.head = upperCase(h.head);
                for (std::string &name : h.members)
                    name = upperCase(name);
            }
            const double level = spendingLevel(rng, regency.wealth);
            h.traits = drawTraits(rng, members, level < 1.1, regency.code >= "7671");
            h.home = near(rng, block.centre, 3000);
            // This household keeps its head and traits but has no member list, no count and no
            // interview.
            if (index == withoutCount) {
                h.members.clear();
            } else {
                h.memberCount = members;
                if (block.listing == Listing::Done && rng.chance(enumerator.diligence))
                    h.interview = interview(rng, regency, checker, members, level, today);
            }
            out.push_back(std::move(h));
        }
    }
    return out;
}

} // namespace demo
