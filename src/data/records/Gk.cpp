#include "data/records/Gk.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Gk>, 3> kFields{{
    {"kode", Kind::OptionalText, &Gk::kode},
    {"kabkota", Kind::OptionalText, &Gk::kabkota},
    {"gk2022", Kind::OptionalText, &Gk::gk2022},
}};

} // namespace

Gk Gk::fromJson(const Json &map)
{
    return fields::fromMap(map, kFields, "Gk");
}

std::vector<Gk> Gk::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Gk>(list);
}

std::vector<Gk> Gk::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

Json Gk::toJson() const
{
    return fields::toMap(*this, kFields);
}

} // namespace kawero
