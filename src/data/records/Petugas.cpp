#include "data/records/Petugas.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Petugas>, 11> kFields{{
    {"kodePetugas", Kind::Text, &Petugas::kodePetugas},
    {"kabkota", Kind::Text, &Petugas::kabkota},
    {"nama", Kind::Text, &Petugas::nama},
    {"status", Kind::Text, &Petugas::status},
    {"kodekabkota", Kind::Text, &Petugas::kodekabkota},
    {"pPemutakhiran", Kind::Number, &Petugas::pPemutakhiran},
    {"pPencacahan", Kind::Number, &Petugas::pPencacahan},
    {"pPemeriksaan", Kind::Number, &Petugas::pPemeriksaan},
    {"pDokClean", Kind::Number, &Petugas::pDokClean},
    {"pTerima", Kind::Number, &Petugas::pTerima},
    {"pOlah", Kind::Number, &Petugas::pOlah},
}};

} // namespace

Petugas Petugas::fromJson(const Json &map)
{
    return fields::fromMap(map, kFields, "Petugas");
}

std::vector<Petugas> Petugas::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Petugas>(list);
}

std::vector<Petugas> Petugas::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

Json Petugas::toJson() const
{
    return fields::toMap(*this, kFields);
}

} // namespace kawero
