#pragma once

#include "data/records/Fields.h"

#include <QString>

#include <optional>
#include <vector>

namespace kawero {

// One row of worksheet "kabupaten": the fieldwork progress of one regency or city, in percent,
// as the office computed it. Each percentage reads as a decimal number (white space around it
// allowed); any other text, the empty one included, reads 0. A table without one of the four
// percentage keys fails the whole list.
struct Kabupaten {
    std::optional<QString> no;      // row number as stored; not shown
    std::optional<QString> kabkota; // the regency's name
    std::optional<double> pPemutakhiran;
    std::optional<double> pPencacahan;
    std::optional<double> pOlah; // kept, not shown
    std::optional<double> pPemeriksaan;

    static std::vector<Kabupaten> fromRows(const RowTable &rows);

    bool operator==(const Kabupaten &) const = default;
};

} // namespace kawero
