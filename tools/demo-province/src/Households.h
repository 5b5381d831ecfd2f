#pragma once

#include "Province.h"

#include <QDate>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// The eighteen yes/no characteristics of a household, in their column order.
inline constexpr std::array<const char *, 18> traitKeys = {
    "balita", "wanitaSubur", "supir", "berobat", "obatSendiri", "internet", "tabungan", "sekolah", "hp",
    "pegawai", "berusaha", "merokok", "bermotor", "ledeng", "bansos", "lpg", "kb", "asuransi"};

// Index of a characteristic in traitKeys.
enum Trait { Balita, WanitaSubur, Supir, Berobat, ObatSendiri, Internet, Tabungan, Sekolah, Hp,
             Pegawai, Berusaha, Merokok, Bermotor, Ledeng, Bansos, Lpg, Kb, Asuransi };

// What the interview found, for an interviewed household only.
struct Interview {
    QDate interviewed;
    std::optional<QDate> examined; // the checker's examination
    std::optional<QDate> sent;     // documents sent to, and received by, the office
    bool cleaned = false;          // the documents passed cleaning
    bool processed = false;
    long long total = 0; // monthly spending, rupiah
    long long food = 0;
    int foodItems = 0;
    int nonFoodItems = 0;
    bool poorBySpending = false; // total / members below the regency's poverty line
    bool poorByObservation = false;
};

struct Household {
    int block = 0;
    int ruta = 0; // serial in its block, from 1
    std::string head;
    std::vector<std::string> members; // head first
    std::optional<int> memberCount; // "art"; absent for one household of the demo
    std::array<bool, traitKeys.size()> traits{};
    Position home;
    std::optional<Interview> interview;
};

// The households of every block, in order. Their progress follows their enumerator's and
// checker's diligence, and the interview dates lie in the weeks before today.
std::vector<Household> makeHouseholds(std::uint64_t seed, const Province &province, QDate today);

} // namespace demo
