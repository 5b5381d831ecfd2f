#include "app/features/dashboard/cloud/records/Petugas.h"

#include "data/NumberText.h"
#include "data/records/Fields.h"

namespace kawero {

Petugas Petugas::fromJson(const Json &map)
{
    fields::requireObject(map, "Petugas");
    return Petugas{
        fields::text(map, "kodePetugas"),
        fields::text(map, "kabkota"),
        fields::text(map, "nama"),
        fields::text(map, "status"),
        fields::text(map, "kodekabkota"),
        fields::number(map, "pPemutakhiran"),
        fields::number(map, "pPencacahan"),
        fields::number(map, "pPemeriksaan"),
        fields::number(map, "pDokClean"),
        fields::number(map, "pTerima"),
        fields::number(map, "pOlah"),
    };
}

std::vector<Petugas> Petugas::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Petugas>(list);
}

Json Petugas::toJson() const
{
    const auto num = [](const std::optional<double> &v) {
        return v ? numbers::shortestWithPoint(*v).toStdString() : std::string("null");
    };
    Json out = Json::object();
    out["kodePetugas"] = fields::toJson(kodePetugas);
    out["kabkota"] = fields::toJson(kabkota);
    out["nama"] = fields::toJson(nama);
    out["status"] = fields::toJson(status);
    out["kodekabkota"] = fields::toJson(kodekabkota);
    out["pPemutakhiran"] = num(pPemutakhiran);
    out["pPencacahan"] = num(pPencacahan);
    out["pPemeriksaan"] = num(pPemeriksaan);
    out["pDokClean"] = num(pDokClean);
    out["pTerima"] = num(pTerima);
    out["pOlah"] = num(pOlah);
    return out;
}

} // namespace kawero
