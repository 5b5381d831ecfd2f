#include "app/features/dashboard/pertanyaan/records/Pertanyaan.h"

#include "data/records/Fields.h"

#include <array>

namespace kawero {

namespace {

using Field = std::optional<QString> Pertanyaan::*;
struct KeyField {
    const char *key;
    Field field;
};

constexpr std::array<KeyField, 7> kFields{{
    {"id", &Pertanyaan::id},
    {"pertanyaan", &Pertanyaan::pertanyaan},
    {"ketPertanyaan", &Pertanyaan::ketPertanyaan},
    {"jenisPertanyaan", &Pertanyaan::jenisPertanyaan},
    {"rincian", &Pertanyaan::rincian},
    {"keterangan", &Pertanyaan::keterangan},
    {"petugas", &Pertanyaan::petugas},
}};

} // namespace

Pertanyaan Pertanyaan::fromJson(const Json &map)
{
    fields::requireObject(map, "Pertanyaan");
    Pertanyaan p;
    for (const auto &[key, field] : kFields)
        p.*field = fields::optionalText(map, key);
    return p;
}

std::vector<Pertanyaan> Pertanyaan::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Pertanyaan>(list);
}

Json Pertanyaan::toJson() const
{
    Json out = Json::object();
    for (const auto &[key, field] : kFields)
        out[key] = fields::toJson(this->*field);
    return out;
}

Json Pertanyaan::toJsonList(const std::vector<Pertanyaan> &list)
{
    return recordsToJsonList(list);
}

QStringList Pertanyaan::pilihid(const std::vector<Pertanyaan> &list)
{
    QStringList ids;
    for (const Pertanyaan &p : list)
        ids << p.id.value_or(QString());
    return ids;
}

} // namespace kawero
