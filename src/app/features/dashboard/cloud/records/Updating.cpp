#include "app/features/dashboard/cloud/records/Updating.h"

#include "data/records/Fields.h"

namespace kawero {

Updating Updating::fromJson(const Json &map)
{
    fields::requireObject(map, "Updating");
    using fields::optionalText;
    return Updating{
        optionalText(map, "no"),
        optionalText(map, "kabkota"),
        optionalText(map, "nks"),
        optionalText(map, "kodePcl"),
        optionalText(map, "kodePml"),
        optionalText(map, "sPemutakhiran"),
        optionalText(map, "keluargaAwal"),
        optionalText(map, "keluargaUpdate"),
        optionalText(map, "rutaUpdate"),
        optionalText(map, "desa"),
        optionalText(map, "bs"),
        optionalText(map, "sls"),
        optionalText(map, "tivaro"),
    };
}

std::vector<Updating> Updating::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Updating>(list);
}

} // namespace kawero
