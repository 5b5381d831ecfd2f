#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace kawero {

// The poverty line of one regency (worksheet "garis kemiskinan").
struct Gk {
    std::optional<QString> kode;    // regency code
    std::optional<QString> kabkota; // regency name
    std::optional<QString> gk2022;  // poverty line in rupiah per person per month, as text

    static Gk fromJson(const Json &map);
    static std::vector<Gk> fromJsonList(const Json &list);
    static std::vector<Gk> fromRows(const RowTable &rows);
    Json toJson() const;

    bool operator==(const Gk &) const = default;
};

} // namespace kawero
