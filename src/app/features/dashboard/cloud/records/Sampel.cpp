#include "app/features/dashboard/cloud/records/Sampel.h"

#include "data/records/Fields.h"

#include <string_view>
#include <unordered_map>
#include <variant>

namespace kawero {

namespace {

using TextField = std::optional<QString> Sampel::*;
using FlagField = bool Sampel::*;
struct NamesField {};
using Field = std::variant<TextField, FlagField, NamesField>;

// Rows of "sampel" carry some 80 columns; one pass over the row with a key table is much
// cheaper than one search of the row per field.
const std::unordered_map<std::string_view, Field> &fieldTable()
{
    static const std::unordered_map<std::string_view, Field> table = {
        {"no", &Sampel::no},
        {"kabkota", &Sampel::kabkota},
        {"nks", &Sampel::nks},
        {"ruta", &Sampel::ruta},
        {"namaRuta", &Sampel::namaRuta},
        {"kodePcl", &Sampel::kodePcl},
        {"kodePml", &Sampel::kodePml},
        {"sPemutakhiran", &Sampel::sPemutakhiran},
        {"keluargaAwal", &Sampel::keluargaAwal},
        {"keluargaUpdate", &Sampel::keluargaUpdate},
        {"rutaUpdate", &Sampel::rutaUpdate},
        {"sPencacahan", &Sampel::sPencacahan},
        {"sPemeriksaan", &Sampel::sPemeriksaan},
        {"sOlah", &Sampel::sOlah},
        {"sDokClean", &Sampel::sDokClean},
        {"sMiskin", &Sampel::sMiskin},
        {"miskin", &Sampel::miskin},
        {"desa", &Sampel::desa},
        {"bs", &Sampel::bs},
        {"art", &Sampel::art},
        {"komoditasMakan", &Sampel::komoditasMakan},
        {"komoditasNonmakan", &Sampel::komoditasNonmakan},
        {"balita", &Sampel::balita},
        {"wanitaSubur", &Sampel::wanitaSubur},
        {"supir", &Sampel::supir},
        {"berobat", &Sampel::berobat},
        {"obatSendiri", &Sampel::obatSendiri},
        {"internet", &Sampel::internet},
        {"tabungan", &Sampel::tabungan},
        {"sekolah", &Sampel::sekolah},
        {"hp", &Sampel::hp},
        {"pegawai", &Sampel::pegawai},
        {"berusaha", &Sampel::berusaha},
        {"merokok", &Sampel::merokok},
        {"bermotor", &Sampel::bermotor},
        {"ledeng", &Sampel::ledeng},
        {"bansos", &Sampel::bansos},
        {"lpg", &Sampel::lpg},
        {"kb", &Sampel::kb},
        {"asuransi", &Sampel::asuransi},
        {"namaArt", NamesField{}},
        {"sls", &Sampel::sls},
    };
    return table;
}

} // namespace

Sampel Sampel::fromJson(const Json &map)
{
    fields::requireObject(map, "Sampel");
    Sampel s;
    const auto &table = fieldTable();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const auto found = table.find(std::string_view(it.key()));
        if (found == table.end())
            continue;
        const Json &value = it.value();
        std::visit(
            [&](auto field) {
                using F = decltype(field);
                if constexpr (std::is_same_v<F, TextField>)
                    s.*field = fields::optionalText(&value, found->first);
                else if constexpr (std::is_same_v<F, FlagField>)
                    s.*field = fields::flag(&value);
                else
                    s.namaArt = fields::nameList(&value);
            },
            found->second);
    }
    return s;
}

std::vector<Sampel> Sampel::fromJsonList(const Json &list)
{
    return recordsFromJsonList<Sampel>(list);
}

} // namespace kawero
