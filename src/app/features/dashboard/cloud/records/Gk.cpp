#include "app/features/dashboard/cloud/records/Gk.h"

#include "data/records/Fields.h"

namespace kawero {

Gk Gk::fromJson(const Json &map)
{
    fields::requireObject(map, "Gk");
    return Gk{
        fields::optionalText(map, "kode"),
        fields::optionalText(map, "kabkota"),
        fields::optionalText(map, "gk2022"),
    };
}

std::vector<Gk> Gk::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Gk>(list);
}

Json Gk::toJson() const
{
    Json out = Json::object();
    out["kode"] = fields::toJson(kode);
    out["kabkota"] = fields::toJson(kabkota);
    out["gk2022"] = fields::toJson(gk2022);
    return out;
}

} // namespace kawero
