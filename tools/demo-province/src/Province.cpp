/*
 * Lays out the demo province from a seed and a number of households. layoutProvince splits the
 * households over the fixed regencies, then for each one works out its staff and block counts,
 * adds the officers and adds the blocks that refer to them by index. One random stream runs
 * through all of it, so an added, dropped or moved draw changes what is drawn after it. The
 * running household index and nks carry over from one regency to the next.
 */
#include "Province.h"

#include "Format.h"
#include "Names.h"

#include <algorithm>
#include <numeric>

namespace demo {

namespace {

struct RegencyFacts {
    const char *code;
    const char *name;
    int povertyLine;
    Position centre;
    std::int64_t radius;
    // The shares add up to 100. apportion only tops up what is missing, so a larger sum could hand
    // out too many households.
    int share; // percent of the sample
    double progress;
    double wealth;
};

// Selora lies between about 0.9 and 3.1 degrees south, 119.5 and 121.3 east.
const RegencyFacts regencyFacts[] = {
    {"7601", "Lembah Hijau", 431270, {-13500000, 1201000000}, 2500000, 22, 0.97, 1.00},
    {"7602", "Batu Karang", 398640, {-18000000, 1198000000}, 2200000, 17, 0.35, 0.95},
    {"7603", "Sungai Merapa", 456910, {-23000000, 1204500000}, 2500000, 16, 0.60, 1.05},
    {"7604", "Pesisir Tanjung Barat", 387520, {-27500000, 1209500000}, 2000000, 18, 0.80, 0.90},
    {"7605", "Rawa Sinar", 469880, {-11500000, 1208500000}, 2000000, 10, 0.20, 0.92},
    {"7671", "Kota Tanjung Selora", 548310, {-20500000, 1199500000}, 600000, 17, 0.90, 1.30},
};

// Splits total over the shares (percent), the rounding left to the largest remainders.
std::vector<int> apportion(int total, const std::vector<int> &shares)
{
    std::vector<int> parts(shares.size());
    std::vector<std::size_t> order(shares.size());
    int given = 0;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        // Rounds down, multiplying in long long so that a large total does not overflow. Of 50
        // households, 17 percent is 8.5 and gives 8; the six regencies then hold 49.
        parts[i] = static_cast<int>(static_cast<long long>(total) * shares[i] / 100);
        given += parts[i];
    }
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equal remainders keep the regencies' order: in that example the two 17 percent
    // shares tie and the first of them gets the missing household.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto rest = [&](std::size_t i) { return static_cast<long long>(total) * shares[i] % 100; };
        return rest(a) > rest(b);
    });
    for (std::size_t i = 0; given < total; ++i, ++given)
        ++parts[order[i % order.size()]];
    return parts;
}

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

std::string slsName(Random &rng)
{
    const int rt = rng.between(1, 12);
    const int rw = rng.between(1, 6);
    if (rng.chance(0.05))
        return "RT " + padded(rt, 3) + " RW " + padded(rw, 3);
    return "RT " + padded(rt, 3) + " [" + padded(rt, 3) + "] RW " + padded(rw, 3) + " [" + padded(rw, 3) + "]";
}

struct RegencyCounts {
    int households, blocks, enumerators, checkers;
};

RegencyCounts countsFor(int households)
{
    RegencyCounts c{};
    c.households = households;
    // All three counts round up: 220 households make 22 blocks, 50 / 7 = 7 enumerators and 10 / 4
    // = 2 checkers. No households still give one enumerator and one checker, so addOfficers never
    // divides by zero.
    c.blocks = (households + 9) / 10;
    c.enumerators = std::max(1, (2 * c.blocks + 6) / 7);
    c.checkers = (c.enumerators + 3) / 4;
    return c;
}

void addOfficers(Province &p, Random &rng, int r, const RegencyCounts &c)
{
    Regency &regency = p.regencies[static_cast<std::size_t>(r)];
    regency.supervisor = static_cast<int>(p.officers.size());
    p.officers.push_back({regency.code + "0001", personName(rng, rng.chance(0.6)), Role::Supervisor, r, -1, 0});
    const int firstChecker = static_cast<int>(p.officers.size());
    for (int j = 0; j < c.checkers; ++j) {
        // Between 0.05 below and 0.25 above the regency's progress before clamping; from 0.95 up
        // it counts as finished.
        double d = clamp01(regency.progress + 0.1 + (rng.unit() - 0.5) * 0.3);
        p.officers.push_back({regency.code + "1" + padded(j + 1, 3), personName(rng, rng.chance(0.55)),
                              Role::Checker, r, -1, d >= 0.95 ? 1.0 : d});
    }
    for (int j = 0; j < c.enumerators; ++j) {
        double d = clamp01(regency.progress + (rng.unit() - 0.5) * 0.4);
        if (d >= 0.95 || (j == 0 && regency.progress > 0.95))
            d = 1.0;
        // The slowest regencies each have one enumerator who has not started.
        if (regency.progress < 0.4 && c.enumerators > 1 && j == c.enumerators - 1)
            d = 0.0;
        // Spreads enumerators over checkers in runs: with 7 and 2, j = 0 to 3 get the first
        // checker and 4 to 6 the second. The checkers must already stand together from
        // firstChecker on.
        const int checker = firstChecker + j * c.checkers / c.enumerators;
        p.officers.push_back({regency.code + "2" + padded(j + 1, 3), personName(rng, rng.chance(0.5)),
                              Role::Enumerator, r, checker, d});
    }
}

void listBlock(Random &rng, Block &b, double diligence)
{
    b.familiesBefore = rng.between(60, 160);
    // Listing runs ahead of interviewing: from a diligence of about 0.65 up it is always done, and
    // at 0 never.
    if (diligence > 0 && rng.chance(diligence + 0.35))
        b.listing = Listing::Done;
    else
        b.listing = rng.chance(0.25) ? Listing::NotStarted : Listing::Pending;
    if (b.listing == Listing::Done) {
        b.familiesAfter = b.familiesBefore + rng.between(-6, 9);
        b.householdsAfter = b.familiesAfter - rng.between(0, b.familiesAfter / 8);
    }
    b.tivaro = rng.chance(0.15);
}

void addBlocks(Province &p, Random &rng, int r, const RegencyCounts &c, int firstEnumerator, int &nextHousehold,
               int &nks)
{
    const Regency &regency = p.regencies[static_cast<std::size_t>(r)];
    int district = 0, village = 0, villagesLeft = 0, blocksLeft = 0, blockSerial = 0;
    std::string desa;
    Position villageCentre;
    for (int k = 0; k < c.blocks; ++k) {
        if (blocksLeft == 0) {
            if (villagesLeft == 0) {
                district += 10;
                village = 0;
                villagesLeft = rng.between(3, 7);
            }
            ++village;
            --villagesLeft;
            blocksLeft = rng.between(1, 3);
            blockSerial = 0;
            desa = villageName(rng);
            villageCentre = near(rng, regency.centre, regency.radius);
        }
        --blocksLeft;
        blockSerial += rng.between(1, 4);
        // Grows by at least 1 and is never reset, which keeps nks unique across regencies.
        nks += rng.between(1, 5);

        Block b;
        b.regency = r;
        // With 22 blocks and 7 enumerators, blocks 0 to 3 go to the first and block 4 starts the
        // second.
        b.enumerator = firstEnumerator + k * c.enumerators / c.blocks;
        b.checker = p.officers[static_cast<std::size_t>(b.enumerator)].checker;
        b.nks = padded(nks, 6);
        const char suffix = rng.chance(0.9) ? 'B' : (rng.chance(0.6) ? 'K' : 'P');
        b.bs = regency.code + padded(district, 3) + padded(village, 3) + padded(blockSerial, 3) + suffix;
        b.desa = desa;
        b.sls = slsName(rng);
        b.firstHousehold = nextHousehold;
        // The last block takes the rest: of 25 households the third block gets 5.
        b.households = std::min(10, c.households - 10 * k);
        nextHousehold += b.households;
        b.centre = near(rng, villageCentre, 100000);
        listBlock(rng, b, p.officers[static_cast<std::size_t>(b.enumerator)].diligence);
        p.blocks.push_back(std::move(b));
    }
}

} // namespace

Province layoutProvince(std::uint64_t seed, int households)
{
    Random rng(seed, "province");
    Province p;
    std::vector<int> shares;
    for (const RegencyFacts &f : regencyFacts) {
        p.regencies.push_back({f.code, f.name, f.povertyLine, f.centre, f.radius, f.progress, f.wealth, -1});
        shares.push_back(f.share);
    }
    const std::vector<int> perRegency = apportion(households, shares);
    int nextHousehold = 0;
    int nks = rng.between(100, 400);
    for (int r = 0; r < static_cast<int>(p.regencies.size()); ++r) {
        const RegencyCounts c = countsFor(perRegency[static_cast<std::size_t>(r)]);
        addOfficers(p, rng, r, c);
        // addOfficers puts the enumerators last, so at this point they fill the end of the vector.
        const int firstEnumerator = static_cast<int>(p.officers.size()) - c.enumerators;
        addBlocks(p, rng, r, c, firstEnumerator, nextHousehold, nks);
    }
    return p;
}

Position near(Random &rng, Position centre, std::int64_t radius)
{
    const auto offset = [&] {
        // A radius of 2 draws 0 to 4 and shifts it to -2 to 2, both ends included.
        return static_cast<std::int64_t>(rng.below(static_cast<std::uint64_t>(2 * radius + 1))) - radius;
    };
    const std::int64_t lat = offset();
    return {centre.lat + lat, centre.lon + offset()};
}

} // namespace demo
