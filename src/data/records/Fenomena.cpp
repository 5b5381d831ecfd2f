#include "data/records/Fenomena.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Fenomena>, 12> kFields{{
    {"no", Kind::OptionalText, &Fenomena::no},
    {"wilayah", Kind::OptionalText, &Fenomena::wilayah},
    {"fenomena", Kind::OptionalText, &Fenomena::fenomena},
    {"kategori", Kind::OptionalText, &Fenomena::kategori},
    {"bekerja", Kind::OptionalText, &Fenomena::bekerja},
    {"pendapatan", Kind::OptionalText, &Fenomena::pendapatan},
    {"pengangguran", Kind::OptionalText, &Fenomena::pengangguran},
    {"bak", Kind::OptionalText, &Fenomena::bak},
    {"link", Kind::OptionalText, &Fenomena::link},
    {"petugas", Kind::OptionalText, &Fenomena::petugas},
    {"waktu", Kind::OptionalText, &Fenomena::waktu},
    {"delete", Kind::OptionalText, &Fenomena::deleteMark},
}};

} // namespace

Fenomena Fenomena::fromJson(const Json &map)
{
    return fields::fromMap(map, kFields, "Fenomena");
}

std::vector<Fenomena> Fenomena::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Fenomena>(list);
}

std::vector<Fenomena> Fenomena::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

Json Fenomena::toJson() const
{
    return fields::toMap(*this, kFields);
}

} // namespace kawero
