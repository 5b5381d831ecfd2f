#include "app/features/dashboard/cloud/records/Fenomena.h"

#include "data/records/Fields.h"

#include <array>

namespace kawero {

namespace {

using Field = std::optional<QString> Fenomena::*;
struct KeyField {
    const char *key;
    Field field;
};

constexpr std::array<KeyField, 12> kFields{{
    {"no", &Fenomena::no},
    {"wilayah", &Fenomena::wilayah},
    {"fenomena", &Fenomena::fenomena},
    {"kategori", &Fenomena::kategori},
    {"bekerja", &Fenomena::bekerja},
    {"pendapatan", &Fenomena::pendapatan},
    {"pengangguran", &Fenomena::pengangguran},
    {"bak", &Fenomena::bak},
    {"link", &Fenomena::link},
    {"petugas", &Fenomena::petugas},
    {"waktu", &Fenomena::waktu},
    {"delete", &Fenomena::deleteMark},
}};

} // namespace

Fenomena Fenomena::fromJson(const Json &map)
{
    fields::requireObject(map, "Fenomena");
    Fenomena f;
    for (const auto &[key, field] : kFields)
        f.*field = fields::optionalText(map, key);
    return f;
}

std::vector<Fenomena> Fenomena::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Fenomena>(list);
}

Json Fenomena::toJson() const
{
    Json out = Json::object();
    for (const auto &[key, field] : kFields)
        out[key] = fields::toJson(this->*field);
    return out;
}

} // namespace kawero
