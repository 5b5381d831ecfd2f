#pragma once

#include "Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// Positions are in 1e-7 degrees, as the app shows them with seven decimals.
struct Position {
    std::int64_t lat = 0;
    std::int64_t lon = 0;
};

struct Regency {
    std::string code; // "76" + regency, e.g. "7601"; cities from "7671"
    std::string name;
    int povertyLine = 0; // rupiah per person per month
    Position centre;
    std::int64_t radius = 0; // how far its villages lie from the centre
    double progress = 0;     // how far its fieldwork has come, 0..1
    double wealth = 1;       // spending level against the poverty line
    int supervisor = -1;     // index into Province::officers
};

enum class Role { Supervisor, Checker, Enumerator };

struct Officer {
    std::string code;
    std::string name;
    Role role = Role::Enumerator;
    int regency = 0;
    int checker = -1;     // an enumerator's checker, index into Province::officers
    double diligence = 0; // share of the work done: enumerators interview, checkers examine
};

enum class Listing { NotStarted, Pending, Done };

// A sampled census block: ten households of it are in the sample.
struct Block {
    int regency = 0;
    int enumerator = 0; // index into Province::officers
    int checker = 0;
    std::string nks; // six digits, unique in the province
    std::string bs;  // full block code: regency, district, village, block, suffix
    std::string desa;
    std::string sls;
    int firstHousehold = 0; // index of its first household
    int households = 0;     // its households are numbered ("ruta") from 1
    Listing listing = Listing::NotStarted;
    int familiesBefore = 0; // families before the listing update
    int familiesAfter = 0;  // families and households found by it (when done)
    int householdsAfter = 0;
    bool tivaro = false;
    Position centre;
};

struct Province {
    std::vector<Regency> regencies;
    std::vector<Officer> officers; // by regency: supervisor, checkers, enumerators
    std::vector<Block> blocks;     // by regency, the households numbered in block order
};

// Regencies, officers and sampled blocks for the given number of households: about ten
// households a block and thirty an enumerator, four enumerators a checker.
Province layoutProvince(std::uint64_t seed, int households);

// A position up to radius away from centre on each axis.
Position near(Random &rng, Position centre, std::int64_t radius);

} // namespace demo
