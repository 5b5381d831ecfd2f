#include "data/records/Updating.h"

namespace kawero {

namespace {

using fields::Kind;

constexpr std::array<fields::Field<Updating>, 13> kFields{{
    {"no", Kind::OptionalText, &Updating::no},
    {"kabkota", Kind::OptionalText, &Updating::kabkota},
    {"nks", Kind::OptionalText, &Updating::nks},
    {"kodePcl", Kind::OptionalText, &Updating::kodePcl},
    {"kodePml", Kind::OptionalText, &Updating::kodePml},
    {"sPemutakhiran", Kind::OptionalText, &Updating::sPemutakhiran},
    {"keluargaAwal", Kind::OptionalText, &Updating::keluargaAwal},
    {"keluargaUpdate", Kind::OptionalText, &Updating::keluargaUpdate},
    {"rutaUpdate", Kind::OptionalText, &Updating::rutaUpdate},
    {"desa", Kind::OptionalText, &Updating::desa},
    {"bs", Kind::OptionalText, &Updating::bs},
    {"sls", Kind::OptionalText, &Updating::sls},
    {"tivaro", Kind::OptionalText, &Updating::tivaro},
}};

} // namespace

std::span<const fields::Field<Updating>> Updating::mapping()
{
    return kFields;
}

Updating Updating::fromJson(const Json &map)
{
    return fields::fromMap(map, kFields, "Updating");
}

std::vector<Updating> Updating::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Updating>(list);
}

std::vector<Updating> Updating::fromRows(const RowTable &rows)
{
    return fields::fromRows(rows, kFields);
}

} // namespace kawero
