#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace kawero {

// One field officer (worksheet "petugas"). A default-constructed Petugas is the empty officer:
// every field absent, standing for "no officer chosen yet".
struct Petugas {
    std::optional<QString> kodePetugas;
    std::optional<QString> kabkota;
    std::optional<QString> nama;
    std::optional<QString> status; // "PCL", "PML" or "SUPERVISOR"
    std::optional<QString> kodekabkota;
    std::optional<double> pPemutakhiran;
    std::optional<double> pPencacahan;
    std::optional<double> pPemeriksaan;
    std::optional<double> pDokClean;
    std::optional<double> pTerima;
    std::optional<double> pOlah;

    static Petugas fromJson(const Json &map);
    static std::vector<Petugas> fromJsonList(const Json &list);
    static std::vector<Petugas> fromRows(const RowTable &rows);
    // Texts as held (absent as null); numbers as their shortest text with a point for whole
    // numbers (100 -> "100.0"); an absent number as the text "null".
    Json toJson() const;

    bool operator==(const Petugas &) const = default;
};

} // namespace kawero
